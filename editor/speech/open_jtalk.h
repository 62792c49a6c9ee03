// Open JTalk as the Document Talker's voice: finding the program, its
// dictionary and a voice file the user installed, and rendering a text to a
// wave file with a bounded wait. Nothing is fetched: without a voice file the
// talker is simply not installed.
#pragma once

#include <string>
#include <vector>

struct OpenJTalkSetup {
    std::string program;     // absolute path of open_jtalk
    std::string dictionary;  // its dictionary folder
    std::vector<std::string> voices;  // .htsvoice files, sorted
    bool Installed() const { return !program.empty() && !dictionary.empty() && !voices.empty(); }
};

// The folders searched for voice files, in order: the file named by
// TAV_HTSVOICE; "qor/tav/voices" under the user's data folder; then
// /usr/share/hts-voice and its subfolders.
std::vector<std::string> OpenJTalkVoiceFolders();

// Looks in the given places (absolute paths only); the defaults are the
// Debian ones.
OpenJTalkSetup FindOpenJTalk(const std::string& program = "/usr/bin/open_jtalk",
                             const std::string& dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic");

struct OpenJTalkRequest {
    std::string voice;   // .htsvoice file
    std::string text;    // UTF-8
    double speed = 1.0;  // rate, 1.0 normal
    double volumeDb = 0; // gain in dB
};

// Renders `request` into a new wave file and stores its path in `wave`; the
// caller removes it. The wave and the text handed in lie in the user's private
// work folder under names made exclusively, so that no one else can point
// them at a file of theirs. The program runs without a shell; it is ended
// when it takes longer than `limitMs`. False on any failure, with nothing
// left behind.
bool RenderOpenJTalk(const OpenJTalkSetup& setup, const OpenJTalkRequest& request, std::string* wave,
                     unsigned limitMs = 10000);
