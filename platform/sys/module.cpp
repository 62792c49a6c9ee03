#include "platform/sys/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include <list>
#include <mutex>

#include "platform/core/files.h"
#include "platform/core/sjis.h"

namespace plat {

struct Module {
    std::string path;
    int refs = 0;
    void* dl = nullptr;                          // real library
    const std::map<std::string, void*>* fake = nullptr;  // or a registered fake
};

namespace {

struct Fake {
    std::map<std::string, void*> exports;
    int loads = 0;
    int frees = 0;
};

struct Tables {
    std::recursive_mutex lock;
    std::list<Module> modules;  // std::list: handles stay valid while others come and go
    std::map<std::string, Fake> fakes;
};

// Never destroyed: objects with static lifetime (the application object) free
// their libraries from their destructors, which may run after this file's
// statics would have been torn down.
Tables& T() {
    static Tables* tables = new Tables;
    return *tables;
}

bool SameNoCase(std::string_view a, std::string_view b) { return SjisEqualNoCase(a, b); }

std::string_view FileNameOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Paths name one library when the folders are equal and the file names differ
// at most in ASCII case.
bool SamePath(std::string_view a, std::string_view b) {
    std::size_t sa = a.rfind('/'), sb = b.rfind('/');
    return sa == sb && a.substr(0, sa) == b.substr(0, sb) && SameNoCase(FileNameOf(a), FileNameOf(b));
}

Fake* FindFake(std::string_view path) {
    for (auto& [p, fake] : T().fakes) {
        if (SamePath(p, path)) return &fake;
    }
    return nullptr;
}

Fake* FakeByModule(const Module& m) { return FindFake(m.path); }

}  // namespace

std::string SystemFolder() { return "/usr/lib/qor/system"; }

HMODULE LoadModule(std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    for (Module& m : T().modules) {
        if (SamePath(m.path, path)) {
            ++m.refs;
            if (Fake* f = FakeByModule(m)) ++f->loads;
            return &m;
        }
    }
    Module m;
    m.path = std::string(path);
    if (Fake* f = FindFake(path)) {
        m.fake = &f->exports;
        ++f->loads;
    } else {
        // A library another user could have planted or changed would run
        // their code as ours.
        std::string refusal = LibraryFileRefusal(m.path);
        if (!refusal.empty()) {
            std::fprintf(stderr, "Not loading the library %s: %s.\n", m.path.c_str(), refusal.c_str());
            return nullptr;
        }
        m.dl = dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m.dl) return nullptr;
    }
    m.refs = 1;
    T().modules.push_back(std::move(m));
    return &T().modules.back();
}

HMODULE LoadSystemModule(std::string_view fileName) {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
        fileName.find('\\') != std::string_view::npos || fileName == "." || fileName == "..") {
        return nullptr;
    }
    for (const std::string& folder : {ProgramFolder(), SystemFolder()}) {
        std::string path = JoinPath(folder, fileName);
        {
            std::lock_guard<std::recursive_mutex> lock(T().lock);
            if (FindFake(path)) return LoadModule(path);
        }
        if (access(path.c_str(), F_OK) == 0) return LoadModule(path);
    }
    return nullptr;
}

void* GetModuleExport(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    if (module->fake) {
        auto it = module->fake->find(name);
        return it == module->fake->end() ? nullptr : it->second;
    }
    return module->dl ? dlsym(module->dl, name) : nullptr;
}

bool FreeModule(HMODULE module) {
    if (!module) return false;
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    for (auto it = T().modules.begin(); it != T().modules.end(); ++it) {
        if (&*it != module) continue;
        if (Fake* f = FakeByModule(*it)) ++f->frees;
        if (--it->refs == 0) {
            if (it->dl) dlclose(it->dl);
            T().modules.erase(it);
        }
        return true;
    }
    return false;
}

HMODULE FindLoadedModule(std::string_view fileName) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    for (Module& m : T().modules) {
        if (SameNoCase(FileNameOf(m.path), fileName)) return &m;
    }
    return nullptr;
}

std::string ModulePath(HMODULE module) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    return module ? module->path : std::string();
}

void RegisterFakeModule(std::string path, std::map<std::string, void*> exports) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    Fake& f = T().fakes[std::move(path)];
    f.exports = std::move(exports);
    f.loads = f.frees = 0;
}

void UnregisterFakeModule(std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    auto it = T().fakes.find(std::string(path));
    if (it == T().fakes.end()) return;
    // A module still loaded from the fake keeps no dangling export table.
    for (Module& m : T().modules) {
        if (m.fake == &it->second.exports) m.fake = nullptr;
    }
    T().fakes.erase(it);
}

int FakeModuleLoads(std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    auto it = T().fakes.find(std::string(path));
    return it == T().fakes.end() ? 0 : it->second.loads;
}

int FakeModuleFrees(std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    auto it = T().fakes.find(std::string(path));
    return it == T().fakes.end() ? 0 : it->second.frees;
}

}  // namespace plat
