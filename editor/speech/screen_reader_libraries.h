// The outside screen readers' libraries as the speech engines call them:
// loading by file name, binding the exports by name, and the calls themselves.
// What the calls mean to the editor is the engines' business.
#pragma once

#include "platform/sys/module.h"

// One outside library held open: loaded by file name from the fixed folders,
// its exports looked up by name.
class COutsideLibrary {
public:
    COutsideLibrary() = default;
    ~COutsideLibrary() { Free(); }
    COutsideLibrary(const COutsideLibrary&) = delete;
    COutsideLibrary& operator=(const COutsideLibrary&) = delete;

    bool Load(const char* fileName);
    void Free();
    bool Loaded() const { return module_ != nullptr; }
    // Sets `fn` to the export `name`, or null; true when found.
    template <typename Fn>
    bool Bind(const char* name, Fn& fn) const {
        fn = reinterpret_cast<Fn>(plat::GetModuleExport(module_, name));
        return fn != nullptr;
    }

private:
    plat::HMODULE module_ = nullptr;
};

// The 95Reader/98Reader status library.
class CReaderSoundLibrary {
public:
    static constexpr char kFileName[] = "SOUNDP.DLL";

    using StatusFn = int (*)();
    using MessageFn = void (*)(const char* text, int how);
    using PauseFn = void (*)();
    using ModifyModeFn = int (*)(int set, int clear);
    using StopFn = void (*)();

    // Loads the library and binds its exports; false, with nothing loaded,
    // when the library or one of SoundStatus, SoundMessage and SoundPause is
    // missing. SoundModifyMode and SoundStop are optional.
    bool Load();
    void Free();
    bool Loaded() const { return library_.Loaded(); }
    bool CanModifyMode() const { return fn_.modifyMode != nullptr; }
    bool CanStop() const { return fn_.stop != nullptr; }

    int Status() const { return fn_.status ? fn_.status() : 0; }
    void Message(const char* text, int how) const {
        if (fn_.message) fn_.message(text, how);
    }
    // (0, 0) only reads the mode word; the result is the mode word.
    int ModifyMode(int set, int clear) const { return fn_.modifyMode ? fn_.modifyMode(set, clear) : 0; }
    void Stop() const {
        if (fn_.stop) fn_.stop();
    }

private:
    COutsideLibrary library_;
    struct {
        StatusFn status;
        MessageFn message;
        PauseFn pause;
        ModifyModeFn modifyMode;
        StopFn stop;
    } fn_{};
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

    // Loads the library and binds all five exports; false, with nothing
    // loaded, when the library or any export is missing.
    bool Load();
    void Free();
    bool Loaded() const { return library_.Loaded(); }

    int Status() const { return fn_.status ? fn_.status() : 0; }
    // Returns the item's previous value.
    int SetStatus(int item, int sub, int value) const { return fn_.setStatus ? fn_.setStatus(item, sub, value) : 0; }
    int GetVStatus() const { return fn_.getVStatus ? fn_.getVStatus() : 0; }
    void VReset() const {
        if (fn_.vReset) fn_.vReset();
    }
    void PRead(const char* text, int how, int flag) const {
        if (fn_.pRead) fn_.pRead(text, how, flag);
    }

private:
    COutsideLibrary library_;
    struct {
        StatusFn status;
        SetStatusFn setStatus;
        GetVStatusFn getVStatus;
        VResetFn vReset;
        PReadFn pRead;
    } fn_{};
};
