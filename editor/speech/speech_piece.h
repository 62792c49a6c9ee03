// A fixed-size piece of text the speech manager builds an utterance from;
// appending never writes past its end.
#pragma once

#include <cstddef>
#include <cstring>

template <std::size_t N>
class SpeechPiece {
public:
    SpeechPiece() { m_Text[0] = '\0'; }
    const char* c_str() const { return m_Text; }
    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    bool Fits(std::size_t n) const { return m_Size + n <= N - 1; }
    char Last(std::size_t back = 1) const { return m_Size >= back ? m_Text[m_Size - back] : '\0'; }
    // Appends `n` bytes when they fit; false (and nothing appended) otherwise.
    bool Append(const char* text, std::size_t n) {
        if (!Fits(n)) return false;
        std::memcpy(m_Text + m_Size, text, n);
        m_Size += n;
        m_Text[m_Size] = '\0';
        return true;
    }
    bool Append(const char* text) { return Append(text, std::strlen(text)); }
    bool Push(char c) { return Append(&c, 1); }
    void Drop(std::size_t n) {
        m_Size = n < m_Size ? m_Size - n : 0;
        m_Text[m_Size] = '\0';
    }
    void Clear() { Drop(m_Size); }

private:
    char m_Text[N];
    std::size_t m_Size = 0;
};
