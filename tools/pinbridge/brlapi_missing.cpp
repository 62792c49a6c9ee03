// Built where BrlAPI is not installed: there is never a display service.
#include "tools/pinbridge/brl_connection.h"

namespace pinbridge {

namespace {

class NoConnection : public BrlConnection {
public:
    bool Open(BrlFailure* why) override {
        if (why) *why = {BrlFailure::kNoService, "built without BrlAPI"};
        return false;
    }
    Reopening Reopen(BrlFailure* why) override {
        Open(why);
        return Reopening::kFailed;
    }
    bool Lost(std::string*) const override { return false; }
    int Cells() const override { return 0; }
    bool WriteDots(const std::vector<std::uint8_t>&) override { return false; }
    bool PollKey(BrlKey*) override { return false; }
};

}  // namespace

int AbandonedBrlapiOpens() { return 0; }

std::unique_ptr<BrlConnection> MakeBrlapiConnection(int) { return std::make_unique<NoConnection>(); }

}  // namespace pinbridge
