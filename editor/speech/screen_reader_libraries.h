// The outside screen readers' libraries as the speech engines call them:
// loading by file name, binding the exports by name, and the calls themselves.
// What the calls mean to the editor is the engines' business.
#pragma once

#include "platform/sys/module.h"

// The 95Reader/98Reader status library.
class CReaderSoundLibrary {
public:
    static constexpr char kFileName[] = "SOUNDP.DLL";

    using StatusFn = int (*)();
    using MessageFn = void (*)(const char* text, int how);
    using PauseFn = void (*)();
    using ModifyModeFn = int (*)(int set, int clear);
    using StopFn = void (*)();

    CReaderSoundLibrary() = default;
    ~CReaderSoundLibrary() { Free(); }
    CReaderSoundLibrary(const CReaderSoundLibrary&) = delete;
    CReaderSoundLibrary& operator=(const CReaderSoundLibrary&) = delete;

    // Loads the library and binds its exports; false, with nothing loaded,
    // when the library or one of SoundStatus, SoundMessage and SoundPause is
    // missing. SoundModifyMode and SoundStop are optional.
    bool Load();
    void Free();
    bool Loaded() const { return module_ != nullptr; }
    bool CanModifyMode() const { return modifyMode_ != nullptr; }
    bool CanStop() const { return stop_ != nullptr; }

    int Status() const { return status_ ? status_() : 0; }
    void Message(const char* text, int how) const {
        if (message_) message_(text, how);
    }
    // (0, 0) only reads the mode word; the result is the mode word.
    int ModifyMode(int set, int clear) const { return modifyMode_ ? modifyMode_(set, clear) : 0; }
    void Stop() const {
        if (stop_) stop_();
    }

private:
    plat::HMODULE module_ = nullptr;
    StatusFn status_ = nullptr;
    MessageFn message_ = nullptr;
    PauseFn pause_ = nullptr;
    ModifyModeFn modifyMode_ = nullptr;
    StopFn stop_ = nullptr;
};

// PC-Talker's user library.
class CPcTalkerLibrary {
public:
    static constexpr char kFileName[] = "PCTKUSR.DLL";

    using StatusFn = int (*)();
    using SetStatusFn = int (*)(int item, int sub, int value);
    using GetVStatusFn = int (*)();
    using VResetFn = void (*)();
    using PReadFn = void (*)(const char* text, int how, int flag);

    CPcTalkerLibrary() = default;
    ~CPcTalkerLibrary() { Free(); }
    CPcTalkerLibrary(const CPcTalkerLibrary&) = delete;
    CPcTalkerLibrary& operator=(const CPcTalkerLibrary&) = delete;

    // Loads the library and binds all five exports; false, with nothing
    // loaded, when the library or any export is missing.
    bool Load();
    void Free();
    bool Loaded() const { return module_ != nullptr; }

    int Status() const { return status_ ? status_() : 0; }
    // Returns the item's previous value.
    int SetStatus(int item, int sub, int value) const { return setStatus_ ? setStatus_(item, sub, value) : 0; }
    int GetVStatus() const { return getVStatus_ ? getVStatus_() : 0; }
    void VReset() const {
        if (vReset_) vReset_();
    }
    void PRead(const char* text, int how, int flag) const {
        if (pRead_) pRead_(text, how, flag);
    }

private:
    plat::HMODULE module_ = nullptr;
    StatusFn status_ = nullptr;
    SetStatusFn setStatus_ = nullptr;
    GetVStatusFn getVStatus_ = nullptr;
    VResetFn vReset_ = nullptr;
    PReadFn pRead_ = nullptr;
};
