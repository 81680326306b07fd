/*
 * Fetches web addresses with libcurl, one thread for each transfer, while the game polls for the
 * result. Get() hands the same CurlRequest to the caller and to a new worker; Transfer() drives
 * libcurl on that worker, OnData() and OnProgress() are its callbacks, and Finish() ends the
 * request. Body and error text are guarded by the request's mutex, while the done flag and byte
 * count are atomics that can be polled without a lock. The service's own mutex guards its worker
 * list.
 */
#include "WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <string_view>

#include "platform/engine/Engine.h"

namespace mt {

namespace {

// Shared by the request the game holds and the worker that fills it.
class CurlRequest : public WebRequest {
public:
    explicit CurlRequest(std::string url) : url_(std::move(url)) {}
    const std::string& url() const override { return url_; }
    // Pairs with the release store in Finish(): a thread that sees true here also sees the final
    // error, body and byte count.
    bool isDone() const override { return done_.load(std::memory_order_acquire); }
    std::size_t bytesReceived() const override { return received_.load(std::memory_order_acquire); }
    std::string error() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }
    std::string text() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return body_;
    }

    // Keeps at most maxBody bytes but counts all n. With a limit of 1000 and 900 bytes held, a
    // chunk of 300 adds 100 to the body and 300 to the count.
    void Append(const char* data, std::size_t n, std::size_t maxBody) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The size test comes first so that the unsigned subtraction cannot wrap below zero.
            if (body_.size() < maxBody) body_.append(data, std::min(n, maxBody - body_.size()));
        }
        received_.fetch_add(n, std::memory_order_release);
    }
    void Finish(std::string error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::move(error);
        }
        // Set last, after the error is stored, because pollers read the results as soon as this
        // turns true.
        done_.store(true, std::memory_order_release);
    }

    // Set by the service's destructor and read on the worker thread by OnProgress().
    std::atomic<bool> cancel{false};
    // Plain, not atomic: Get() writes it before the worker thread starts, and it is only read
    // after that.
    std::size_t maxBody = 0;

private:
    std::string url_;
    mutable std::mutex mutex_;
    std::string error_;
    std::string body_;
    std::atomic<std::size_t> received_{0};
    std::atomic<bool> done_{false};
};

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<CurlRequest*>(user);
    std::size_t n = size * count;
    r->Append(data, n, r->maxBody);
    // libcurl treats any other count as a write error and aborts, so bytes dropped past the limit
    // are still reported as taken.
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlRequest*>(user)->cancel.load() ? 1 : 0;   // non-zero aborts
}

// Blocks until the transfer ends. Both ways out call Finish(), otherwise a poller would wait
// forever.
void Transfer(CurlRequest& r, const WebRequestOptions& o) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.Finish("cannot start a web request");
        return;
    }
    // Must live as long as the curl handle that points to it. It starts empty so that the code
    // below can tell whether libcurl wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, r.url().c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Worker threads must not use signals for timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A 404 page is not a working connection.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Get() checks just the first address; this holds redirects to the same two schemes.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "MossyTrail");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r);
    // Progress calls are off by default in libcurl; without this OnProgress() would not run and
    // cancel would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &r);

    CURLcode code = curl_easy_perform(curl);
    std::string error;
    if (code != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_HTTP_RETURNED_ERROR) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            error = "HTTP " + std::to_string(status) + ": " + error;
        }
    }
    curl_easy_cleanup(curl);
    r.Finish(std::move(error));
}

}  // namespace

struct CurlWebService::Worker {
    std::shared_ptr<CurlRequest> request;
    std::thread thread;
};

CurlWebService::CurlWebService(WebRequestOptions options) : options_(options) {
    // A static local runs once per process, before the first service can start a worker thread.
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}

CurlWebService::~CurlWebService() {
    std::lock_guard<std::mutex> lock(mutex_);
    // All are cancelled before any is waited for, so they wind down side by side and share the
    // single deadline below.
    for (auto& w : workers_) w->request->cancel = true;
    // A transfer sees the cancel at its next progress call, but a name lookup does not make one
    // and can take the whole connect timeout: quitting must not wait for it. A worker holds its
    // own request and options, so one left to finish on its own touches nothing of ours.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (auto& w : workers_) {
        while (!w->request->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A std::thread must be joined or detached before it is destroyed, or the program
        // terminates.
        if (w->request->isDone())
            w->thread.join();
        else
            w->thread.detach();
    }
    workers_.clear();
}

std::shared_ptr<WebRequest> CurlWebService::Get(const std::string& url) {
    auto request = std::make_shared<CurlRequest>(url);
    request->maxBody = options_.maxBodyBytes;
    if (!IsWebAddress(url)) {
        // The caller gets a request that is already done, and no thread is started.
        request->Finish(url.empty() ? "no address" : "not a web address: " + url);
        return request;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Join the workers that are finished, so a long run does not pile up threads.
    std::erase_if(workers_, [](std::unique_ptr<Worker>& w) {
        if (!w->request->isDone()) return false;
        // Finish() is the last step of a transfer, so this join is short.
        w->thread.join();
        return true;
    });
    auto worker = std::make_unique<Worker>();
    worker->request = request;
    WebRequestOptions options = options_;
    // The copies keep the request and options alive for the thread, even if the caller drops its
    // pointer first.
    worker->thread = std::thread([request, options] { Transfer(*request, options); });
    workers_.push_back(std::move(worker));
    return request;
}

IWebService& WebService() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.FindService<IWebService>()) return *s;
    engine.SetService<IWebService>(std::make_shared<CurlWebService>());
    return *engine.FindService<IWebService>();
}

}  // namespace mt
