/*
 * Turns the key presses of a window into Japanese text with a small state machine. OnKey passes a
 * press to KeyDown, which settles Alt, the mode keys and Ctrl and then calls the handler of the
 * current phase: idle, composing, converting or code entry. The handlers edit the shared state
 * (characters, cursor, waiting romaji, clauses) and then publish a snapshot or post a result. A
 * composition is stored with the window before WM_IME_COMPOSITION is posted, so whoever handles
 * the message finds the matching text.
 */
#include "platform/sys/ime_method.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/ime_anthy.h"
#include "platform/sys/ime_code_entry.h"
#include "platform/sys/ime_conversion.h"
#include "platform/sys/ime_kana.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message.h"

namespace plat {

namespace {

using namespace ime;

// The low four bits of the conversion mode hold the character type. The romaji, code entry and
// no-conversion flags lie above them, so the type can be replaced while those stay as they are.
constexpr DWORD kTypeBits = 0x0F;
// The two flags of code entry are cleared as a pair before one of them is set, so both are never
// on together.
constexpr DWORD kEntryBits = IME_CMODE_CHARCODE | IME_CMODE_SYMBOL;

// The character types in the order 無変換 steps through them.
constexpr DWORD kTypeCycle[] = {kTypeHiragana, kTypeKatakana, kTypeHalfKatakana, kTypeFullLetters,
                                kTypeHalfLetters};
// The sentence modes in the order Ctrl+無変換 steps through them.
constexpr DWORD kSentenceCycle[] = {IME_SMODE_PHRASEPREDICT, IME_SMODE_PLAURALCLAUSE,
                                    IME_SMODE_SINGLECONVERT};

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and must not
// count.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Steps to the entry after `now` and wraps at the end: in kSentenceCycle, IME_SMODE_SINGLECONVERT
// is at index 2, and (2 + 1) % 3 = 0 leads back to IME_SMODE_PHRASEPREDICT. A value that is not in
// the table starts the cycle over at its first entry.
template <std::size_t N>
DWORD NextOf(const DWORD (&cycle)[N], DWORD now) {
    for (std::size_t i = 0; i < N; ++i)
        if (cycle[i] == now) return cycle[(i + 1) % N];
    return cycle[0];
}

class AnthyMethod : public InputMethod {
  public:
    // The method's own copy of the modes, which the key handlers work from. A change has to reach
    // the window as well, so the handlers go through SetModes.
    DWORD m_dwConversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
    DWORD m_dwSentence = IME_SMODE_PHRASEPREDICT;

    bool OnKey(HWND w, UINT message, BYTE vk, LPARAM keyData) override {
        // A release is taken exactly when its press was, so the window does not get half of a key
        // stroke. The answer rests on m_Taken and not on the present phase, which the press itself
        // may have changed.
        if (message == WM_KEYUP || message == WM_SYSKEYUP) return m_Taken.erase(vk) != 0;
        // Kana input reads the key's place on the keyboard, not its letter.
        m_nScan = static_cast<unsigned>((keyData >> 16) & 0xFF);
        const bool taken = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && KeyDown(w, vk);
        // A repeated press inserts the key again without effect. A press that is not taken removes
        // an entry left behind by a release that never arrived.
        if (taken)
            m_Taken.insert(vk);
        else
            m_Taken.erase(vk);
        return taken;
    }

    void OnClose(HWND w, bool told) override {
        // When `told`, the input ends as if by the user: composed text is committed, or code entry
        // is closed, with the usual messages. Otherwise the text is dropped and the window's state
        // overwritten with empty values, and nothing is posted from here.
        if (told) {
            // Commit leaves the phase at Idle, so the test for Entry below cannot also hold.
            if (m_Phase == Phase::Input || m_Phase == Phase::Convert) Commit(w);
            if (m_Phase == Phase::Entry) EndEntry(w);
            return;
        }
        // Reset covers the composition only; the entry object and its mode bits have to be cleared
        // separately.
        Reset();
        m_Entry.reset();
        m_dwConversion &= ~kEntryBits;
        SetImeComposition(w, ImeComposition{});
        SetImeConversionStatus(w, m_dwConversion, m_dwSentence, false);
        SetImeGuideLine(w, std::string(), false);
    }

  private:
    // Input may hold characters, waiting letters or both. In Convert no letters wait, and m_Chars
    // still holds the unconverted kana. Entry starts only from Idle, so it has no composition
    // beside it.
    enum class Phase { Idle, Input, Convert, Entry };

    DWORD Type() const { return m_dwConversion & kTypeBits; }
    // Keys type the kana of the keyboard's kana layout instead of romaji.
    bool KanaInput() const {
        // Either flag turns the kana layout off: with ROMAN the letters spell the kana, and with
        // NOCONVERSION each key gives its half-width character at once.
        return IsKanaType(Type()) && !(m_dwConversion & (IME_CMODE_ROMAN | IME_CMODE_NOCONVERSION));
    }

    // Returns true when the method keeps the key. The order of the tests matters: Alt comes before
    // everything else, and the mode keys come before the general test for Ctrl.
    bool KeyDown(HWND w, BYTE vk) {
        const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
        if (Held(VK_MENU)) {
            // Alt+カタカナひらがな: romaji or kana input; any other key with
            // Alt (menus, access letters) stays the window's.
            if (vk != VK_KANA) return false;
            if (m_Phase != Phase::Entry) {
                // Waiting letters are settled before the input style changes, and the window is
                // told only if there were some.
                if (m_Phase == Phase::Input && Flush()) Publish(w, false);
                SetModes(w, m_dwConversion ^ IME_CMODE_ROMAN, m_dwSentence);
            }
            return true;
        }
        if (vk == VK_KANA || vk == VK_NONCONVERT) {
            // During code entry the mode keys are swallowed without effect, as the entry keeps its
            // own flags in the conversion mode.
            if (m_Phase != Phase::Entry) ModeKey(w, vk, shift, ctrl);
            return true;
        }
        // Shortcuts with Ctrl stay the window's even during a composition. This comes after the
        // mode keys, or Ctrl+無変換 would never reach ModeKey.
        if (ctrl) return false;
        switch (m_Phase) {
            case Phase::Idle:
                return IdleKey(w, vk, shift);
            case Phase::Input:
                return InputKey(w, vk, shift);
            case Phase::Convert:
                return ConvertKey(w, vk, shift);
            case Phase::Entry:
                return EntryKey(w, vk, shift);
        }
        return false;
    }

    // The printable character of the key as typed now, or 0.
    static char Printable(BYTE vk) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        const int c = KeyChar(vk, state);
        // Only 0x20 to 0x7E passes, so a control character such as 0x0D counts as no character.
        // That leaves 0 free to mean none, and callers can test the result directly.
        return c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : 0;
    }

    // Changes the method's copy and the window's together. Setting the fields alone would leave
    // the window showing the old modes.
    void SetModes(HWND w, DWORD conversion, DWORD sentence) {
        m_dwConversion = conversion;
        m_dwSentence = sentence;
        SetImeConversionStatus(w, conversion, sentence);
    }

    void ModeKey(HWND w, BYTE vk, bool shift, bool ctrl) {
        if (vk == VK_KANA) {
            // Only the type bits are replaced, so a no-conversion or romaji flag survives.
            // Characters already in m_Chars were written in their type when inserted and do not
            // change; later ones follow the new type.
            SetModes(w, (m_dwConversion & ~kTypeBits) | (shift ? kTypeKatakana : kTypeHiragana),
                     m_dwSentence);
        } else if (ctrl) {
            SetModes(w, m_dwConversion, NextOf(kSentenceCycle, m_dwSentence));
        } else if (shift) {
            // Without conversion keys type at once: what is composed goes first.
            if (!(m_dwConversion & IME_CMODE_NOCONVERSION) && m_Phase != Phase::Idle) Commit(w);
            SetModes(w, m_dwConversion ^ IME_CMODE_NOCONVERSION, m_dwSentence);
        } else {
            SetModes(w, (m_dwConversion & ~kTypeBits) | NextOf(kTypeCycle, Type()), m_dwSentence);
        }
    }

    // ---- no composition

    bool IdleKey(HWND w, BYTE vk, bool shift) {
        if (vk == VK_F5) {
            StartEntry(w, shift);
            return true;
        }
        // The kana layout is asked first. A key without a kana there gives an empty string and
        // goes on to the test for a printable character.
        const std::string kana = KanaInput() ? KanaOfKey(m_nScan, shift) : std::string();
        if (!kana.empty()) {
            m_Phase = Phase::Input;
            // The start has to be queued before the WM_IME_COMPOSITION that Publish posts, as
            // posted messages are taken in order.
            PostMessage(w, WM_IME_STARTCOMPOSITION, 0, 0);
            TypeKana(kana);
            Publish(w, false);
            return true;
        }
        const char c = Printable(vk);
        // With nothing composed, a key without a character is left to the window.
        if (!c) return false;
        if (c == ' ' || (m_dwConversion & IME_CMODE_NOCONVERSION)) {
            // A blank, and every key without conversion, is typed at once.
            const DWORD type = m_dwConversion & IME_CMODE_NOCONVERSION ? kTypeHalfLetters : Type();
            // The character goes out as a start followed directly by its result; the phase stays
            // Idle, so the next key begins afresh.
            PostMessage(w, WM_IME_STARTCOMPOSITION, 0, 0);
            PostImeResult(w, InType(std::string(1, c), type));
            return true;
        }
        // The first letter may only wait in m_Pending, so the phase and not the content of m_Chars
        // tells that a composition is open.
        m_Phase = Phase::Input;
        PostMessage(w, WM_IME_STARTCOMPOSITION, 0, 0);
        TypeChar(c);
        Publish(w, false);
        return true;
    }

    // ---- composing

    bool InputKey(HWND w, BYTE vk, bool shift) {
        (void)shift;
        // The editing keys are matched before characters, or Space would be typed as a blank
        // instead of converting.
        switch (vk) {
            case VK_SPACE: {
                // The conversion reads m_Chars only, so waiting letters must become characters
                // first. If the conversion does not start, the phase stays Input, but text changed
                // by the flush still has to be shown.
                const bool flushed = Flush();
                if (m_Conversion.Start(Joined(), m_dwSentence)) {
                    m_Phase = Phase::Convert;
                    m_nClause = 0;
                    Publish(w, false);
                } else if (flushed) {
                    Publish(w, false);
                }
                return true;
            }
            case VK_RETURN:
                Commit(w);
                return true;
            case VK_ESCAPE:
                GiveUp(w);
                return true;
            case VK_BACK:
                // Waiting letters go first, one for each press. With か composed and k waiting, the
                // first Backspace removes the k and the second removes か, after which Changed ends
                // the composition.
                if (!m_Pending.empty()) {
                    m_Pending.pop_back();
                } else if (m_nCursor > 0) {
                    // The decrement comes first: it gives the index of the character before the
                    // cursor and moves the cursor there as well.
                    m_Chars.erase(m_Chars.begin() + static_cast<std::ptrdiff_t>(--m_nCursor));
                } else {
                    // At the start with nothing waiting the key is still taken, so that the window
                    // does not erase text of its own.
                    return true;
                }
                Changed(w);
                return true;
            case VK_DELETE:
                // Waiting letters become characters before the cursor, so the erase below hits the
                // character after them. Changed runs even at the end of the text, since the flush
                // alone may have altered it.
                Flush();
                if (m_nCursor < m_Chars.size())
                    m_Chars.erase(m_Chars.begin() + static_cast<std::ptrdiff_t>(m_nCursor));
                Changed(w);
                return true;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_HOME:
            case VK_END: {
                const bool flushed = Flush();
                if (vk == VK_LEFT && m_nCursor > 0) --m_nCursor;
                if (vk == VK_RIGHT && m_nCursor < m_Chars.size()) ++m_nCursor;
                if (vk == VK_HOME) m_nCursor = 0;
                if (vk == VK_END) m_nCursor = m_Chars.size();
                // Only a pure cursor move may be announced as one. If the flush turned letters
                // into kana, the text changed too and the full set of flags is needed.
                Publish(w, !flushed);
                return true;
            }
            default:
                break;
        }
        if (const std::string kana = KanaInput() ? KanaOfKey(m_nScan, shift) : std::string();
            !kana.empty()) {
            TypeKana(kana);
            Publish(w, false);
            return true;
        }
        if (const char c = Printable(vk)) {
            TypeChar(c);
            Publish(w, false);
            return true;
        }
        // The composition keeps the field: its other keys go nowhere, bar
        // the function keys.
        return !(vk >= VK_F1 && vk <= VK_F12);
    }

    // Types the kana of a key at the cursor in the character type; a voicing
    // mark joins the kana before it where the two make one character.
    void TypeKana(const std::string& kana) {
        // Flushing first puts the cursor behind the settled kana, so a voicing mark looks at the
        // right character.
        Flush();
        if ((kana == "゛" || kana == "゜") && m_nCursor > 0) {
            std::string& before = m_Chars[m_nCursor - 1];
            // か and ゛ become が in place: no element is added and the cursor stays. An empty result
            // means the two do not combine, and the mark is then inserted as a character of its
            // own.
            if (const std::string joined = WithVoicingMark(before, kana); !joined.empty()) {
                before = joined;
                return;
            }
        }
        Insert(InType(kana, Type()));
    }

    // Types a character at the cursor: romaji letters wait for the kana
    // they make; anything else is written in the character type.
    void TypeChar(char c) {
        const DWORD type = Type();
        std::string made;
        if (IsKanaType(type) && TakesRomaji(m_Pending, c)) {
            // The letter may finish a kana, only wait, or do both. With k waiting, an a completes
            // か; whatever is still unfinished comes back as the new m_Pending.
            RomajiStep step = FeedRomaji(m_Pending, c);
            made = step.made;
            m_Pending = step.pending;
        } else {
            // A character that does not continue the romaji settles the waiting letters first, so
            // they end up before it in the text.
            made = FlushRomaji(m_Pending);
            m_Pending.clear();
            made += IsKanaType(type) ? KanaPunctuation(c) : std::string(1, c);
        }
        Insert(InType(made, type));
    }

    // Keeps one character in each element of m_Chars, which is what the cursor counts. Two
    // characters inserted at cursor 2 take places 2 and 3 and leave the cursor at 4.
    void Insert(const std::string& text) {
        for (const std::string& ch : SplitChars(text))
            m_Chars.insert(m_Chars.begin() + static_cast<std::ptrdiff_t>(m_nCursor++), ch);
    }

    // Letters still waiting become what they stand for; true when there were some.
    bool Flush() {
        // The result tells callers whether the text changed and must be published in full. Nothing
        // waits during a conversion, so Commit can call this there without effect.
        if (m_Pending.empty()) return false;
        const std::string made = FlushRomaji(m_Pending);
        m_Pending.clear();
        Insert(InType(made, Type()));
        return true;
    }

    // Leaves out the waiting letters, so callers that need the whole text call Flush first.
    std::string Joined() const {
        std::string text;
        for (const std::string& ch : m_Chars) text += ch;
        return text;
    }

    // After an erase: the composition as it is now, or its end when it is empty.
    void Changed(HWND w) {
        if (!m_Chars.empty() || !m_Pending.empty()) {
            Publish(w, false);
            return;
        }
        // The window hears that the last character went, then the end.
        Reset();
        SetImeComposition(w, ImeComposition{});
        PostMessage(w, WM_IME_COMPOSITION, 0,
                    static_cast<LPARAM>(GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
        PostMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
    }

    // ---- converting

    bool ConvertKey(HWND w, BYTE vk, bool shift) {
        // The bound for Right and End. A resize may change the number of clauses, but that branch
        // does not use this count afterwards.
        const std::size_t clauses = m_Conversion.Clauses();
        switch (vk) {
            case VK_SPACE:
                m_Conversion.Choose(m_nClause, shift ? -1 : 1);
                break;
            case VK_DOWN:
                m_Conversion.Choose(m_nClause, 1);
                break;
            case VK_UP:
                m_Conversion.Choose(m_nClause, -1);
                break;
            case VK_LEFT:
            case VK_RIGHT: {
                const int delta = vk == VK_RIGHT ? 1 : -1;
                if (shift) {
                    // A resize that is refused changes nothing, so the key is taken without a
                    // message.
                    if (!m_Conversion.Resize(m_nClause, delta)) return true;
                } else if (vk == VK_RIGHT ? m_nClause + 1 < clauses : m_nClause > 0) {
                    m_nClause = vk == VK_RIGHT ? m_nClause + 1 : m_nClause - 1;
                } else {
                    return true;
                }
                break;
            }
            case VK_HOME:
                m_nClause = 0;
                break;
            case VK_END:
                m_nClause = clauses - 1;
                break;
            case VK_RETURN:
                Commit(w);
                return true;
            case VK_ESCAPE:
            case VK_BACK:
                // Back to the kana, the cursor at their end.
                m_Conversion.Clear();
                // m_Chars was not touched by the conversion, so the kana are still there to edit.
                m_Phase = Phase::Input;
                m_nCursor = m_Chars.size();
                break;
            default: {
                const char c = Printable(vk);
                if (!c) return !(vk >= VK_F1 && vk <= VK_F12);
                // Commit returns the phase to Idle and posts the result before IdleKey posts the
                // next start. IdleKey reads the key anew, so with the kana layout it types its
                // kana and not `c`.
                Commit(w);
                return IdleKey(w, vk, shift);
            }
        }
        Publish(w, false);
        return true;
    }

    // ---- the composition as the window holds it

    plat::ImeComposition Composition() const {
        // The cursor is a byte offset and there is one attribute for each byte. For clauses of 6
        // and 9 bytes with the second as target, the cursor is 6, followed by 6 converted and 9
        // target attributes.
        plat::ImeComposition c;
        if (m_Phase == Phase::Convert) {
            for (std::size_t i = 0; i < m_Conversion.Clauses(); ++i) {
                const std::string text = m_Conversion.Text(i);
                if (i == m_nClause) c.cursor = static_cast<int>(c.text.size());
                c.text += text;
                c.attributes.append(
                    text.size(),
                    static_cast<char>(i == m_nClause ? ATTR_TARGET_CONVERTED : ATTR_CONVERTED));
            }
            return c;
        }
        // Runs one step past the last character, so that waiting letters also appear when the
        // cursor is at the end. With か and な, cursor 1 and k waiting, the text is か, k, な and the
        // cursor stands behind the k.
        for (std::size_t i = 0; i <= m_Chars.size(); ++i) {
            if (i == m_nCursor) {
                c.text += InType(m_Pending, Type());
                c.cursor = static_cast<int>(c.text.size());
            }
            if (i < m_Chars.size()) c.text += m_Chars[i];
        }
        c.attributes.assign(c.text.size(), static_cast<char>(ATTR_INPUT));
        return c;
    }

    // The whole composition is stored either way; `cursorOnly` narrows just what the message
    // announces, so pass it only when the text is unchanged.
    void Publish(HWND w, bool cursorOnly) {
        SetImeComposition(w, Composition());
        PostMessage(w, WM_IME_COMPOSITION, 0,
                    static_cast<LPARAM>(cursorOnly ? GCS_CURSORPOS
                                                   : GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
    }

    // Clears the composition silently. Callers must tell the window, and save any text they still
    // need beforehand.
    void Reset() {
        m_Phase = Phase::Idle;
        m_Chars.clear();
        m_nCursor = 0;
        m_Pending.clear();
        m_Conversion.Clear();
        m_nClause = 0;
    }

    void Commit(HWND w) {
        Flush();
        std::string text;
        // The text is gathered before Reset, which empties both the clauses and the characters.
        if (m_Phase == Phase::Convert) {
            for (std::size_t i = 0; i < m_Conversion.Clauses(); ++i) text += m_Conversion.Text(i);
        } else {
            text = Joined();
        }
        Reset();
        PostImeResult(w, text);
    }

    // The composition ends unused: the window still holds its text.
    void GiveUp(HWND w) {
        Reset();
        SetImeComposition(w, ImeComposition{});
        PostMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
    }

    // ---- character code and symbol entry

    void StartEntry(HWND w, bool symbols) {
        m_Phase = Phase::Entry;
        // The entry must exist before ShowEntry, which reads it.
        m_Entry = std::make_unique<CodeEntry>(symbols);
        ShowEntry(w);
    }

    // The modes and the guide line of the entry as it is now.
    void ShowEntry(HWND w) {
        const DWORD bit = m_Entry->Symbols() ? IME_CMODE_SYMBOL : IME_CMODE_CHARCODE;
        SetModes(w, (m_dwConversion & ~kEntryBits) | bit, m_dwSentence);
        SetImeGuideLine(w, m_Entry->GuideLine());
    }

    // Undoes all that StartEntry and ShowEntry set up: the entry, the phase, the mode bits and the
    // guide line.
    void EndEntry(HWND w) {
        m_Entry.reset();
        m_Phase = Phase::Idle;
        SetModes(w, m_dwConversion & ~kEntryBits, m_dwSentence);
        SetImeGuideLine(w, std::string());
    }

    bool EntryKey(HWND w, BYTE vk, bool shift) {
        switch (vk) {
            case VK_F5:
                // Changing between code and symbol entry makes a new entry, so digits typed so far
                // are dropped. The same key again steps to the next kind, and the entry ends when
                // none is left.
                if (m_Entry->Symbols() != shift)
                    m_Entry = std::make_unique<CodeEntry>(shift);
                else if (!m_Entry->NextKind())
                    return EndEntry(w), true;
                ShowEntry(w);
                return true;
            case VK_BACK:
                if (m_Entry->Erase()) ShowEntry(w);
                return true;
            case VK_ESCAPE:
                if (m_Entry->Digits().empty()) return EndEntry(w), true;
                m_Entry->Clear();
                ShowEntry(w);
                return true;
            case VK_RETURN: {
                // Copied out first, because EndEntry destroys the entry. While the digits name no
                // character, Enter is taken and the entry stays open.
                const std::string chosen = m_Entry->Candidate();
                if (chosen.empty()) return true;
                // The entry ends first, so that what was entered is heard last.
                EndEntry(w);
                PostMessage(w, WM_IME_STARTCOMPOSITION, 0, 0);
                PostImeResult(w, chosen);
                return true;
            }
            default:
                break;
        }
        if (const char c = Printable(vk)) {
            // A character the entry does not accept is still taken, so it does not end up in the
            // window's text.
            if (m_Entry->Type(c)) ShowEntry(w);
            return true;
        }
        return false;
    }

    Phase m_Phase = Phase::Idle;
    std::vector<std::string> m_Chars;  // the composed characters, as typed
    std::size_t m_nCursor = 0;         // in characters
    std::string m_Pending;             // romaji letters waiting at the cursor
    // Holds clauses only while converting; Reset and the way back to the kana clear it.
    Conversion m_Conversion;
    std::size_t m_nClause = 0;  // the target clause
    // Set only during the Entry phase; EntryKey and ShowEntry use it without a test.
    std::unique_ptr<CodeEntry> m_Entry;
    unsigned m_nScan = 0;    // scan code of the key being handled
    std::set<BYTE> m_Taken;  // keys whose press the method took: their release is its too
};

}  // namespace

bool ServeWithAnthy(HWND window) {
    if (!AnthyIme::Instance()) return false;
    auto method = std::make_shared<AnthyMethod>();
    // Read before the method is moved away, as `method` is empty after that. The window gets these
    // modes only once it has accepted the method.
    const DWORD conversion = method->m_dwConversion, sentence = method->m_dwSentence;
    if (!SetOwnInputMethod(window, std::move(method))) return false;
    SetImeConversionStatus(window, conversion, sentence, false);
    return true;
}

}  // namespace plat
