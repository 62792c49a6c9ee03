// The key decoders of the display families. Packet framing and resynchron-
// isation are done once, in CPinDevice::Receive: a family only says which
// bytes start a packet, checks each further byte and acts on a whole packet.
#include <cstring>

#include "editor/speech/pin_device.h"
#include "editor/speech/pin_log.h"
#include "editor/speech/pin_messages.h"
#include "platform/win/win.h"

namespace {

// What a verify function says about the first n bytes of a packet. It is asked again after each
// byte, so it has to test just the newest one.
enum Verdict { kBad = -1, kMore = 0, kDone = 1 };

}  // namespace

// The decoders reach into the device's state; they are one friend class.
class CPinKeyDecoder {
public:
    using Dev = CPinDevice;
    // One display family as a set of functions that Receive drives. verify and packet may be null
    // where isStart accepts no byte, because no packet is then ever begun. single gets the bytes
    // that arrive outside a packet and start none.
    struct Family {
        bool (*isStart)(BYTE);
        int (*verify)(const BYTE* p, int n);
        void (*packet)(Dev&, const BYTE* p, int n, int cursor, int offset);
        void (*single)(Dev&, BYTE b, int cursor, int offset);
        bool logsPackets;  // whether the bytes of a packet go to the diagnostic file
    };
    static const Family& Of(PinFamily f);

    // Turns the byte into a navigation index by way of the device's own key string; a negative
    // index means the byte is no key and is dropped.
    static void Lookup(Dev& d, BYTE b, int cursor, int offset) {
        int index = PinKeyIndex(d.m_Keys, b);
        if (index >= 0) d.Navigate(index, cursor, offset);
    }
    // The same lookup against the default key string, whatever m_Keys holds.
    static void LookupDefault(Dev& d, BYTE b, int cursor, int offset) {
        int index = PinKeyIndex(PinDefaultKeys(), b);
        if (index >= 0) d.Navigate(index, cursor, offset);
    }
    static void Ignore(Dev&, BYTE, int, int) {}
    static bool None(BYTE) { return false; }

    // K2: routing packets 00 08|09 08|09 00 00 00 00 b0 b1 b2 b3 b4; a press
    // is remembered until the packet of all keys released.
    static bool K2Start(BYTE b) { return b == 0; }
    // Index 0 was checked by K2Start, and the five bytes from index 7 are key bits that may hold
    // anything. The 12 bytes fit the 16 of m_Packet.
    static int K2Verify(const BYTE* p, int n) {
        int i = n - 1;
        BYTE b = p[i];
        if (i == 1 || i == 2) return (b == 0x08 || b == 0x09) ? kMore : kBad;
        if (i >= 3 && i <= 6) return b == 0 ? kMore : kBad;
        return n == 12 ? kDone : kMore;
    }
    // Each packet is ORed into m_Acc, so keys that go down one after another are collected. The
    // packet with all five key bytes zero then routes to the lowest bit held: bit 3 of the second
    // byte gives 8 * 1 + 3 = 11. Other keys held at the time are discarded.
    static void K2Packet(Dev& d, const BYTE* p, int, int cursor, int) {
        BYTE any = 0;
        for (int j = 0; j < 5; ++j) {
            d.m_Acc[j] |= p[7 + j];
            any |= p[7 + j];
        }
        if (any) return;  // a press: wait for the release
        for (int j = 0; j < 5; ++j) {
            for (int k = 0; k < 8; ++k) {
                if (d.m_Acc[j] & (1 << k)) {
                    // Every way out after a release empties the accumulator, or old keys would
                    // count in the next press.
                    ClearAcc(d);
                    d.RouteCursor(8 * j + k, cursor);
                    return;
                }
            }
        }
        ClearAcc(d);
    }

    // K3: 72 k, routing by the key's own number.
    static bool K3Start(BYTE b) { return b == 0x72; }
    static int Pair(const BYTE*, int n) { return n == 2 ? kDone : kMore; }
    // The key number goes out as the count of a routing key message and not through RouteCursor.
    // Number 0 is sent as Home, and numbers from 0x80 up are ignored.
    static void K3Packet(Dev& d, const BYTE* p, int, int, int) {
        BYTE k = p[1];
        if (k == 0) {
            d.SendKey(VK_HOME, 1, 0);
        } else if (k < 0x80) {
            d.SendKey(static_cast<BYTE>(kPinRoutingKey), k, 0);
        }
    }

    // K4: F0 k.
    static bool K4Start(BYTE b) { return b == 0xF0; }
    // The packet counts keys from 1 and RouteCursor from 0, so a 0 is no key.
    static void K4Packet(Dev& d, const BYTE* p, int, int cursor, int) {
        if (p[1] != 0) d.RouteCursor(p[1] - 1, cursor);
    }

    // K5: FF FF F0 00 03 00 t k f.
    static bool FFStart(BYTE b) { return b == 0xFF; }
    static int K5Verify(const BYTE* p, int n) {
        static constexpr BYTE kHead[6] = {0xFF, 0xFF, 0xF0, 0x00, 0x03, 0x00};
        int i = n - 1;
        // The first six bytes must match exactly; the last three depend on the key pressed and are
        // left to K5Packet.
        if (i < 6) return p[i] == kHead[i] ? kMore : kBad;
        return n == 9 ? kDone : kMore;
    }
    // t selects the group: 1 chords, 2 editing keys, 3 arrows and paging, 4 routing keys, 0 keys
    // told apart by f. In groups 1 to 4 a k of 0 does nothing.
    static void K5Packet(Dev& d, const BYTE* p, int, int cursor, int offset) {
        BYTE t = p[6], k = p[7], f = p[8];
        BYTE mods = f & 0x0C;  // bit 2 Ctrl, bit 3 Alt
        if (t == 1 && k != 0) {
            // Key bits on the left, dot bits on the right. Bit 0x10 is missing because it is
            // tested on its own below. A k of 0xA0 gives 0x01 | 0x04 = 0x05.
            static constexpr BYTE kDots[7][2] = {{0x80, 0x01}, {0x40, 0x02}, {0x20, 0x04}, {0x08, 0x08},
                                                 {0x04, 0x10}, {0x02, 0x20}, {0x01, 0x40}};
            BYTE code = 0;
            for (const auto& m : kDots) {
                if (k & m[0]) code |= m[1];
            }
            // With Ctrl or Alt held the chord becomes a letter through the nab table, whose first
            // byte belongs to code 1. If the result is not A to Z, the chord is posted below as if
            // no modifier were held.
            if (mods && code != 0 && code < 0x40) {
                BYTE ch = static_cast<BYTE>(d.NabTable()[code - 1]);
                if (ch >= 'A' && ch <= 'Z') {
                    d.SystemKey(ch, mods);
                    return;
                }
            }
            // Bit 0x10 alone posts 0x41; together with dots it sets bit 7 of the code, so 0x05
            // goes out as 0x85.
            if (k & 0x10) {
                d.PostDots(code == 0 ? 0x41 : (code | 0x80));
            } else {
                d.PostDots(code);
            }
        } else if (t == 2 && k != 0) {
            // Bit 0x10 wins whatever else is held, while the other keys count only when pressed
            // alone.
            BYTE vk = (k & 0x10) ? VK_INSERT
                      : k == 1   ? VK_ESCAPE
                      : k == 2   ? VK_TAB
                      : k == 4   ? VK_BACK
                      : k == 8   ? VK_DELETE
                                 : 0;
            if (vk) d.SystemKey(vk, mods);
        } else if (t == 3 && k != 0) {
            // Page Up, Page Down, Home and End are pairs of the single arrow bits: 5 is 1 + 4, 10
            // is 2 + 8, 6 is 2 + 4 and 9 is 1 + 8.
            BYTE vk = k == 5 ? VK_PRIOR : k == 10 ? VK_NEXT : k == 6 ? VK_HOME : k == 9 ? VK_END
                    : k == 4 ? VK_LEFT : k == 8 ? VK_RIGHT : 0;
            if (vk) {
                d.SystemKey(vk, mods);
            } else if (k == 1 || k == 2) {
                // Navigate takes no modifiers, so up and down with Ctrl or Alt held go out as key
                // strokes.
                if (mods) {
                    d.SystemKey(k == 1 ? VK_UP : VK_DOWN, mods);
                } else {
                    d.Navigate(k == 1 ? 1 : 5, cursor, offset);
                }
            }
        } else if (t == 4 && k != 0) {
            d.RouteCursor(k - 1, cursor);
        } else if (t == 0) {
            if (f == 1) d.Navigate(kNavPanBack, cursor, offset);
            else if (f == 2) d.Navigate(kNavPanForward, cursor, offset);
            else if (f == 8) d.PressAlt();
        }
    }

    // K6: FF FF 00 a b c d.
    static int K6Verify(const BYTE* p, int n) {
        int i = n - 1;
        if (i == 1) return p[i] == 0xFF ? kMore : kBad;
        if (i == 2) return p[i] == 0x00 ? kMore : kBad;
        // The four bytes after FF FF 00 are key state and may hold anything, so only the length is
        // left to check.
        return n == 7 ? kDone : kMore;
    }
    // The tests stand in order of priority and the first match ends the chain, so a packet causes
    // at most one action. Dots and space come first: a of 0x05 with a space bit in b posts 0x45. A
    // routing key counts only when nothing before it matched.
    static void K6Packet(Dev& d, const BYTE* p, int, int cursor, int offset) {
        BYTE a = p[3], b = p[4], c = p[5], k = p[6];
        bool space = (b & 0x03) != 0;
        if ((a & 0x3F) || space) {
            d.PostDots((a & 0x3F) | (space ? 0x40 : 0));
        } else if (b & 0x04) {
            d.Navigate(kNavPanBack, cursor, offset);
        } else if (b & 0x08) {
            d.Navigate(kNavPanForward, cursor, offset);
        } else if ((b & 0x80) || (c & 0x10)) {
            d.Navigate(1, cursor, offset);
        } else if ((c & 0x01) || (c & 0x20)) {
            d.Navigate(5, cursor, offset);
        } else if ((b & 0x20) || (c & 0x04)) {
            d.Navigate(0, cursor, offset);
        } else if ((b & 0x40) || (c & 0x08)) {
            d.Navigate(3, cursor, offset);
        } else if ((b & 0x10) || (c & 0x02) || (a & 0x80)) {
            d.PostDots((a & 0x40) ? 0x62 : 0x41);
        } else if (a == 0x40) {
            d.PostDots(0x62);
        } else if (k != 0) {
            d.RouteCursor(k - 1, cursor);
        }
    }

    // K7: a chord byte, or 00 x y for the function keys.
    static int K7Verify(const BYTE*, int n) { return n == 3 ? kDone : kMore; }
    // Four values of y name a key by themselves; x is looked at only while y is 0. Other
    // combinations leave index at -1 and do nothing.
    static void K7Packet(Dev& d, const BYTE* p, int, int cursor, int offset) {
        BYTE x = p[1], y = p[2];
        int index = y == 0x81 ? 5 : y == 0x82 ? 1 : y == 0x84 ? 11 : y == 0x88 ? 9 : -1;
        if (y == 0 && x == 0x40) index = 0;
        if (y == 0 && x == 0x80) index = 3;
        if (index >= 0) d.Navigate(index, cursor, offset);
    }
    // A zero byte does not come here, since it starts a packet. Bytes from 0x80 up are dropped.
    static void K7Single(Dev& d, BYTE b, int, int) {
        if (b >= 0x01 && b <= 0x7F) d.PostDots(b);
    }

    // K8: chord bytes and two function keys.
    static void K8Single(Dev& d, BYTE b, int cursor, int offset) {
        // From 0x80 up, three values pan and the rest are dropped.
        if (b < 0x80) {
            d.PostDots(b);
        } else if (b == 0x80) {
            d.Navigate(kNavPanForward, cursor, offset);
        } else if (b == 0x83 || b == 0x84) {
            d.Navigate(kNavPanBack, cursor, offset);
        }
    }

    // K9: 04 k 00|01 for routing and function keys, 03 b1 b2 d for the key
    // state, whose release of all keys acts on what was held.
    static bool K9Start(BYTE b) { return b == 0x04 || b == 0x03; }
    // The first byte decides the length: three bytes in all after 04, four after 03.
    static int K9Verify(const BYTE* p, int n) {
        if (p[0] == 0x04) {
            if (n < 3) return kMore;
            return (p[2] == 0 || p[2] == 1) ? kDone : kBad;
        }
        return n == 4 ? kDone : kMore;
    }
    static void K9Packet(Dev& d, const BYTE* p, int, int cursor, int offset) {
        if (p[0] == 0x04) {
            BYTE k = p[1];
            if (p[2] == 0) {
                d.RouteCursor(k, cursor);
                return;
            }
            BYTE add = k == 0 ? 0x1E : k == 1 ? 0x25 : k == 2 ? 0x09 : k == 3 ? 0x27 : k == 4 ? 0x21
                     : (k == 0x10 || k == 0x24) ? 0x37 : (k == 0x11 || k == 0x25) ? 0x33
                     : (k == 0x12 || k == 0x26) ? 0x0F : (k == 0x13 || k == 0x27) ? 0x11 : 0;
            // For example, k of 2 posts 0x40 + 0x09 = 0x49.
            d.PostDots(0x40 + add);
            return;
        }
        BYTE b1 = p[1], b2 = p[2], dd = p[3];
        BYTE* acc = d.m_Acc;  // 0 b1, 1 b2, 2 d, 3 chord
        // While a key is down the bits only pile up. The packet of all zeros then acts on
        // everything held since the last full release, so the keys of a chord need not go down
        // together.
        if (b1 || b2 || dd) {
            acc[0] |= b1;
            acc[1] |= b2;
            acc[2] |= dd;
            acc[3] |= b1;
            return;
        }
        // Copied out first, because ClearAcc wipes the values the branches below decide on.
        BYTE chord = acc[3], keys = acc[1], fn = acc[2];
        ClearAcc(d);
        if (chord) {
            WPARAM code = chord == 0x40 ? 0x62 : chord == 0x80 ? 0x41 : chord;
            // Here keys must be exactly 0x80, while without a chord the single bit is enough.
            // Chord 0x05 gives 0x05 + 0x40 = 0x45.
            if (chord != 0x40 && chord != 0x80 && keys == 0x80) code += 0x40;
            d.PostDots(code);
        } else if (keys & 0x80) {
            d.PostDots(0x40);
        } else if (keys & 0x10) {
            d.PostDots(0x60);
        } else if (fn & 0x01) {
            d.PostDots(0x55);
        } else if (fn & 0x02) {
            d.PostDots(0x41);
        } else if (keys & 0x04) {
            d.Navigate(0, cursor, offset);
        } else if (keys & 0x08) {
            d.Navigate(3, cursor, offset);
        } else if (keys & 0x20) {
            d.PressAlt();
        }
    }
    static void K9Single(Dev& d, BYTE b, int cursor, int offset) {
        int index = b == 0x18 ? 9 : b == 0x10 ? 11 : b == 0x08 ? 5 : b == 0x00 ? 1 : -1;
        if (index >= 0) d.Navigate(index, cursor, offset);
    }

    // K10: 01 w x y z 02 w x y z, counted only when both groups agree; 00 k
    // for routing.
    static bool K10Start(BYTE b) { return b == 0x01 || b == 0x00; }
    // The sixth byte must be the 02 that opens the second group, so a byte lost from the first
    // group is usually noticed there and not after all ten.
    static int K10Verify(const BYTE* p, int n) {
        if (p[0] == 0x00) return n == 2 ? kDone : kMore;
        if (n == 6) return p[5] == 0x02 ? kMore : kBad;
        return n == 10 ? kDone : kMore;
    }
    static void K10Packet(Dev& d, const BYTE* p, int, int cursor, int offset) {
        if (p[0] == 0x00) {
            d.RouteCursor(p[1], cursor);
            return;
        }
        for (int i = 1; i <= 4; ++i) {
            if (p[i] != p[i + 5]) return;  // the two groups disagree: a damaged packet
        }
        BYTE w = p[1], x = p[2], y = p[3];
        BYTE dots = w & 0x3F;
        // Model 35 reads bits of x and y in its own way: 0x08 in x navigates with index 0 there,
        // but posts 0x15 + 0x40 = 0x55 on the others.
        bool emotion = d.m_nModel == 35;
        // Tested before the dots alone because it changes their code: dots 0x05 post 0x45, and no
        // dots at all post 0x40.
        if (x & 0x01) {
            d.PostDots(dots + 0x40);
            return;
        }
        if (dots) {
            d.PostDots(dots);
            return;
        }
        if (w & 0x40) {
            d.PostDots(0x62);
            return;
        }
        if (w & 0x80) {
            d.PostDots(0x41);
            return;
        }
        BYTE chord = 0;
        if (emotion) {
            // Later lines overwrite earlier ones, so with several of these keys held 0x04 in x
            // wins.
            if (y & 0x40) chord = 0x15;
            if (x & 0x02) chord = 0x10;
            if (x & 0x04) chord = 0x20;
        } else if (x & 0x08) {
            chord = 0x15;
        }
        if (chord) {
            d.PostDots(chord + 0x40);
            return;
        }
        int index = -1;
        if (emotion) {
            if (y & 0x80) {
                d.PressAlt();
                return;
            }
            index = (y & 0x01) ? 9 : (y & 0x08) ? 11 : ((x & 0x20) || (y & 0x02)) ? 1
                  : ((x & 0x40) || (y & 0x04)) ? 5 : (x & 0x08) ? 0 : (x & 0x10) ? 3 : -1;
        } else {
            index = (y & 0x05) ? 9 : (y & 0x0A) ? 11 : (x & 0x20) ? 1 : (x & 0x40) ? 5 : -1;
        }
        if (index >= 0) d.Navigate(index, cursor, offset);
    }

    static void ClearAcc(Dev& d) {
        for (BYTE& b : d.m_Acc) b = 0;
    }
};

const CPinKeyDecoder::Family& CPinKeyDecoder::Of(PinFamily f) {
    // Indexed by the numeric value of PinFamily, so the rows must keep the order of that enum. K7
    // borrows K2Start, as its packets begin with 00 too.
    static const Family kFamilies[] = {
        {None, nullptr, nullptr, Lookup, true},                         // K1
        {K2Start, K2Verify, K2Packet, LookupDefault, false},            // K2
        {K3Start, Pair, K3Packet, Lookup, false},                       // K3
        {K4Start, Pair, K4Packet, Lookup, true},                        // K4
        {FFStart, K5Verify, K5Packet, Ignore, true},                    // K5
        {FFStart, K6Verify, K6Packet, Ignore, true},                    // K6
        {K2Start, K7Verify, K7Packet, K7Single, true},                  // K7
        {None, nullptr, nullptr, K8Single, true},                       // K8
        {K9Start, K9Verify, K9Packet, K9Single, true},                  // K9
        {K10Start, K10Verify, K10Packet, Ignore, true},                 // K10
    };
    return kFamilies[static_cast<int>(f)];
}

// After a byte that breaks a packet, the bytes from the front are dropped
// until what remains can still begin a packet, so that a lost byte costs one
// packet and not the ones after it.
void CPinDevice::Resync(const void* family, int n, int cursorPosition, int offset) {
    // Passed as an untyped pointer because the header cannot name Family, which is nested in a
    // class defined in this source file.
    const auto& f = *static_cast<const CPinKeyDecoder::Family*>(family);
    for (int start = 1; start < n; ++start) {
        if (!f.isStart(m_Packet[start])) continue;
        int verdict = kMore;
        // Replays the remaining bytes through verify at growing lengths, as if they had just
        // arrived. A single remaining byte gets no check here and stays as the start of a packet.
        for (int m = 2; m <= n - start && verdict == kMore; ++m) verdict = f.verify(m_Packet + start, m);
        if (verdict == kBad) continue;
        m_nPacket = n - start;
        // Source and target overlap, which memmove allows and memcpy does not.
        std::memmove(m_Packet, m_Packet + start, static_cast<std::size_t>(m_nPacket));
        if (verdict == kDone) {
            int whole = m_nPacket;
            m_nPacket = 0;
            f.packet(*this, m_Packet, whole, cursorPosition, offset);
        }
        return;
    }
}

// Inside a packet the byte is added and verify decides; outside one it begins a packet or goes to
// single. m_nPacket is 0 exactly when no packet is under way, and the longest format, K2 with 12
// bytes, bounds it. Bytes that arrive while both open flags are clear are dropped.
void CPinDevice::Receive(BYTE byte, int cursorPosition, int offset) {
    if (!Active()) return;
    const CPinKeyDecoder::Family& f = CPinKeyDecoder::Of(m_Row->family);
    if (f.logsPackets) PinLogByte(byte);
    if (m_nPacket > 0) {
        m_Packet[m_nPacket++] = byte;
        int verdict = f.verify(m_Packet, m_nPacket);
        if (verdict == kMore) return;
        int n = m_nPacket;
        // Reset before anything acts on the packet; Resync sets it again when some of the bytes
        // can still begin one.
        m_nPacket = 0;
        if (verdict == kDone) {
            f.packet(*this, m_Packet, n, cursorPosition, offset);
            return;
        }
        Resync(&f, n, cursorPosition, offset);
        return;
    }
    if (f.isStart(byte)) {
        m_Packet[0] = byte;
        m_nPacket = 1;
        return;
    }
    // Families that keep their packets out of the diagnostic file still log the bytes that stand
    // alone.
    if (!f.logsPackets) PinLogByte(byte);
    f.single(*this, byte, cursorPosition, offset);
}
