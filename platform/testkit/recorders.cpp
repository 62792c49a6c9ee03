#include "platform/testkit/recorders.h"

#include <map>
#include <mutex>

namespace plat::testkit {
namespace {

struct Registry {
    std::mutex mu;
    std::map<std::string, RecorderTake> recorders;
};

Registry& Reg() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void RegisterRecorder(const std::string& name, RecorderTake take) {
    std::lock_guard<std::mutex> lk(Reg().mu);
    Reg().recorders[name] = std::move(take);
}

void UnregisterRecorder(const std::string& name) {
    std::lock_guard<std::mutex> lk(Reg().mu);
    Reg().recorders.erase(name);
}

std::vector<std::string> RecorderNames() {
    std::lock_guard<std::mutex> lk(Reg().mu);
    std::vector<std::string> out;
    for (const auto& [name, take] : Reg().recorders) out.push_back(name);
    return out;
}

std::vector<std::string> TakeRecorded(const std::string& name) {
    RecorderTake take;
    {
        std::lock_guard<std::mutex> lk(Reg().mu);
        auto it = Reg().recorders.find(name);
        if (it == Reg().recorders.end()) return {};
        take = it->second;
    }
    return take();
}

void ClearRecorded() {
    for (const std::string& name : RecorderNames()) TakeRecorded(name);
}

}  // namespace plat::testkit
