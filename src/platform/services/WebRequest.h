#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mt {

// One HTTP(S) GET. The transfer runs elsewhere; the game polls isDone() from its frame loop.
// Once done, bytesReceived(), error() and text() no longer change.
class WebRequest {
public:
    virtual ~WebRequest() = default;
    virtual const std::string& url() const = 0;
    virtual bool isDone() const = 0;
    virtual std::size_t bytesReceived() const = 0;
    // Empty on success. A server answer of 400 or above is an error ("HTTP 404 ..."), not a page.
    virtual std::string error() const = 0;
    // The body, up to WebRequestOptions::maxBodyBytes (later bytes are counted, not kept).
    virtual std::string text() const = 0;
};

struct WebRequestOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxBodyBytes = 1 << 20;
};

class IWebService {
public:
    virtual ~IWebService() = default;
    // Starts a GET of `url`. Only http and https addresses are fetched; anything else finishes
    // at once with an error.
    virtual std::shared_ptr<WebRequest> Get(const std::string& url) = 0;
};

// libcurl, one worker thread per request. Destroying the service cancels what is still running
// and waits for the workers, so no thread outlives it.
class CurlWebService : public IWebService {
public:
    explicit CurlWebService(WebRequestOptions options = {});
    ~CurlWebService() override;
    CurlWebService(const CurlWebService&) = delete;
    CurlWebService& operator=(const CurlWebService&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url) override;

private:
    struct Worker;
    WebRequestOptions options_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// The engine's web service (set by the app or a test); a CurlWebService is registered on first use.
IWebService& WebService();

}  // namespace mt
