// speech-dispatcher behind the speech service interface. libspeechd calls its
// notification callbacks on its own thread without a user pointer, so the
// connections are found again by their client id.
#include <libspeechd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

#include "editor/speech/speech_server.h"

namespace {

class CSpeechDispatcher;

std::mutex g_lock;
std::map<int, CSpeechDispatcher*> g_clients;

class CSpeechDispatcher : public ISpeechServer {
public:
    ~CSpeechDispatcher() override { Disconnect(); }

    bool Connect() override {
        if (conn_) return true;
        char* error = nullptr;
        SPDConnectionAddress* address = spd_get_default_address(&error);
        std::free(error);
        error = nullptr;
        // A service named by the environment is used as it stands; only the
        // user's default one may be started on demand.
        int autospawn = std::getenv("SPEECHD_ADDRESS") ? 0 : 1;
        conn_ = spd_open2("tav", "main", nullptr, SPD_MODE_THREADED, address, autospawn, &error);
        std::free(error);
        if (address) SPDConnectionAddress__free(address);
        if (!conn_) return false;
        clientId_ = spd_get_client_id(conn_);
        {
            std::lock_guard<std::mutex> lock(g_lock);
            g_clients[clientId_] = this;
        }
        conn_->callback_end = conn_->callback_cancel = &CSpeechDispatcher::OnDone;
        conn_->callback_begin = &CSpeechDispatcher::OnBegin;
        spd_set_notification_on(conn_, SPD_BEGIN);
        spd_set_notification_on(conn_, SPD_END);
        spd_set_notification_on(conn_, SPD_CANCEL);
        spd_set_data_mode(conn_, SPD_DATA_SSML);
        return true;
    }

    void Disconnect() override {
        if (!conn_) return;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            g_clients.erase(clientId_);
        }
        spd_close(conn_);
        conn_ = nullptr;
        pending_ = 0;
    }

    std::vector<SpeechServerVoice> Voices() override {
        std::vector<SpeechServerVoice> out;
        if (!conn_) return out;
        char** modules = spd_list_modules(conn_);
        for (char** m = modules; m && *m; ++m) {
            if (spd_set_output_module(conn_, *m) != 0) continue;
            SPDVoice** voices = spd_list_synthesis_voices(conn_);
            for (SPDVoice** v = voices; v && *v; ++v) {
                out.push_back({*m, (*v)->name ? (*v)->name : "", (*v)->language ? (*v)->language : ""});
            }
            if (voices) free_spd_voices(voices);
        }
        if (modules) free_spd_modules(modules);
        return out;
    }

    bool SetVoice(const SpeechServerVoice& voice) override {
        if (!conn_) return false;
        if (spd_set_output_module(conn_, voice.module.c_str()) != 0) return false;
        // The voice's language goes first: modules take the text's character
        // set from it, and choosing a language may choose a voice of its own.
        if (!voice.language.empty() && spd_set_language(conn_, voice.language.c_str()) != 0) return false;
        return spd_set_synthesis_voice(conn_, voice.name.c_str()) == 0;
    }
    bool SetRate(int rate) override { return conn_ && spd_set_voice_rate(conn_, rate) == 0; }
    bool SetPitch(int pitch) override { return conn_ && spd_set_voice_pitch(conn_, pitch) == 0; }
    bool SetVolume(int volume) override { return conn_ && spd_set_volume(conn_, volume) == 0; }

    bool SpeakSsml(const std::string& ssml) override {
        if (!conn_) return false;
        ++pending_;
        if (spd_say(conn_, SPD_TEXT, ssml.c_str()) < 0) {
            --pending_;
            return false;
        }
        return true;
    }
    void Cancel() override {
        if (conn_) spd_cancel(conn_);
        pending_ = 0;
    }
    bool Speaking() override { return pending_ > 0; }

private:
    static void OnBegin(size_t, size_t, SPDNotificationType) {}
    static void OnDone(size_t, size_t clientId, SPDNotificationType) {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_clients.find(static_cast<int>(clientId));
        if (it != g_clients.end() && it->second->pending_ > 0) --it->second->pending_;
    }

    SPDConnection* conn_ = nullptr;
    int clientId_ = -1;
    std::atomic<int> pending_{0};
};

}  // namespace

std::unique_ptr<ISpeechServer> MakeSpeechDispatcher() { return std::make_unique<CSpeechDispatcher>(); }
