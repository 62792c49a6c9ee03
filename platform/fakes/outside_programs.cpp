#include "platform/fakes/outside_programs.h"

#include "platform/core/files.h"
#include "platform/sys/module.h"

namespace fakes {

namespace {

// The exports are plain functions, so they reach the fake through these.
FakeKtos* g_ktos = nullptr;
FakePcTalker* g_pcTalker = nullptr;

int KtosStatus() { return g_ktos && g_ktos->running ? 1 : 0; }

int KtosGetStatus(int item, int, int) {
    if (!g_ktos) return 0;
    auto it = g_ktos->items.find(item);
    return it == g_ktos->items.end() ? 0 : it->second;
}

int KtosSetStatus(int item, int value, int) {
    if (!g_ktos) return 0;
    g_ktos->items[item] = value;
    g_ktos->sets.emplace_back(item, value);
    return 1;
}

int PCTKStatus() {
    if (!g_pcTalker) return 0;
    ++g_pcTalker->calls;
    return g_pcTalker->status;
}

}  // namespace

FakeKtos::FakeKtos(KtosExports exports) {
    std::map<std::string, void*> table;
    if (exports.status) table["KtosStatus"] = reinterpret_cast<void*>(&KtosStatus);
    if (exports.getStatus) table["KtosGetStatus"] = reinterpret_cast<void*>(&KtosGetStatus);
    if (exports.setStatus) table["KtosSetStatus"] = reinterpret_cast<void*>(&KtosSetStatus);
    g_ktos = this;
    plat::RegisterFakeModule(Path(), std::move(table));
}

FakeKtos::~FakeKtos() {
    plat::UnregisterFakeModule(Path());
    g_ktos = nullptr;
}

std::string FakeKtos::Path() { return plat::JoinPath(plat::SystemFolder(), "KTOSUSR.DLL"); }

FakePcTalker::FakePcTalker(bool withStatusExport) {
    std::map<std::string, void*> table;
    if (withStatusExport) table["PCTKStatus"] = reinterpret_cast<void*>(&PCTKStatus);
    g_pcTalker = this;
    plat::RegisterFakeModule(Path(), std::move(table));
}

FakePcTalker::~FakePcTalker() {
    plat::UnregisterFakeModule(Path());
    g_pcTalker = nullptr;
}

std::string FakePcTalker::Path() { return plat::JoinPath(plat::SystemFolder(), "PCTKUSR.DLL"); }

FakeMakerProgram::FakeMakerProgram(std::string mutexName, std::string windowClass, std::string caption)
    : class_(std::move(windowClass)), caption_(std::move(caption)) {
    mutex_.Create(mutexName);
}

FakeMakerProgram FakeMakerProgram::Ostrel() { return {"Palvot for Windows", "#32770", "Ostrel"}; }

FakeMakerProgram FakeMakerProgram::Tammok() { return {"Pelmira Qor", "#32770", "Tammok"}; }

}  // namespace fakes
