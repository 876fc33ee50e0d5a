/*
 * Runs one HTTP request to its end by driving a libcurl easy handle through a multi handle on the
 * calling thread. A refused address, a refused header or an early cancel returns before any handle
 * exists. While the loop runs, libcurl calls WriteHeader, WriteBody and Progress, which share one
 * Context. Afterwards the result code is classified, then refined from the flags the callbacks
 * left in that Context.
 */
#include "platform/web/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

namespace {

void GlobalInit() {
    // curl_global_init is not thread-safe and must run once per process, before any handle exists.
    static std::once_flag once;
    // Concurrent first callers block here until the initialisation is done, so no thread goes on
    // to create a handle too early.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on Perform's stack and reaches the callbacks as their user pointer, so it must outlast the
// transfer. The response and the cancel flag are borrowed. The two bool flags are needed because a
// refusing sink and an exceeded cap both reach Perform as the same CURLE_WRITE_ERROR.
struct Context {
    WebResponse* response;
    CurlTransfer::BodySink body;
    CurlTransfer::ProgressSink progress;
    const std::atomic<bool>* cancel;
    std::uint64_t maxBytes = 0;  // 0: no cap
    std::uint64_t received = 0;
    bool sinkFailed = false;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Context*>(user);
    size_t n = size * count;
    // Counted as it streams, so nothing past the cap is ever held or written.
    c->received += n;
    // A body of exactly maxBytes passes. With a cap of 100 and two pieces of 60, the second brings
    // the count to 120 and is refused whole.
    if (c->maxBytes > 0 && c->received > c->maxBytes) {
        c->tooLarge = true;
        return 0;
    }
    if (c->body) {
        if (!c->body(data, n)) {
            c->sinkFailed = true;
            return 0;  // makes libcurl fail with CURLE_WRITE_ERROR
        }
    } else {
        c->response->body.append(data, n);
    }
    return n;
}

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char ch) { return !std::isspace(ch); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // The reverse search's base() is one past the last non-space character, so only the tail goes.
    // A string of spaces is already empty by now.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Context*>(user);
    size_t n = size * count;
    std::string line(data, n);
    // Each reply of a redirect chain starts with its status line: only the last reply's fields are kept.
    if (line.rfind("HTTP/", 0) == 0) {
        c->response->headers.Clear();
        return n;
    }
    auto colon = line.find(':');
    // Splits at the first colon only, so "Host: a:80" keeps "a:80" as its value. The blank line
    // that ends the headers has no colon and is skipped; trimming takes off the line ending.
    if (colon != std::string::npos && colon > 0)
        c->response->headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return n;
}

int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* c = static_cast<Context*>(user);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Classify maps to
    // Cancelled.
    if (c->cancel->load()) return 1;
    if (c->progress && dlnow > 0)
        c->progress(static_cast<std::uint64_t>(dlnow), static_cast<std::uint64_t>(std::max<curl_off_t>(dltotal, 0)));
    return 0;
}

// A first verdict only: Perform still overrides it for a refusing sink, an exceeded size cap and
// an abort without a cancel.
WebError Classify(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return WebError::None;
        case CURLE_OPERATION_TIMEDOUT:
            return WebError::Timeout;
        case CURLE_ABORTED_BY_CALLBACK:
            return WebError::Cancelled;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_TOO_MANY_REDIRECTS:
            return WebError::BadRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return WebError::Connection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return WebError::Tls;
        case CURLE_WRITE_ERROR:
            return WebError::WriteFailed;
        default:
            return WebError::Other;
    }
}

bool IsHttpUrl(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

WebResponse CurlTransfer::Perform(const WebRequest& request, const std::atomic<bool>& cancel, BodySink body,
                                  ProgressSink progress, const std::atomic<WebError>* writeError) {
    WebResponse response;
    response.url = request.url;
    if (!IsHttpUrl(request.url)) {
        response.error = WebError::BadRequest;
        response.errorMessage = "Only http and https addresses are allowed.";
        return response;
    }
    for (const auto& [name, value] : request.headers.fields())
        if (!HttpHeaders::IsSafeField(name, value)) {
            response.error = WebError::BadRequest;
            response.errorMessage = "Header field '" + name + "' is not allowed.";
            return response;
        }
    if (cancel.load()) {
        response.error = WebError::Cancelled;
        response.errorMessage = "Request has been cancelled.";
        return response;
    }

    GlobalInit();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    Context ctx{&response, std::move(body), std::move(progress), &cancel};
    ctx.maxBytes = request.maxBytes;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // Clamped because libcurl reads -1 as unlimited redirects; here a negative value allows none.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    // Clamped because libcurl takes 0 as no time limit; here 0 or less becomes 1 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.timeoutMs)));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode
    // A declared length past the cap fails before any body arrives; an undeclared one is counted as it streams.
    if (request.maxBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &ctx);

    std::string method = request.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char ch) { return std::toupper(ch); });
    if (method == "POST" || method == "PUT") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl keeps this pointer without copying, so the request's body must stay unchanged
        // until the transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        // PUT reuses the POST upload path and replaces only the method word sent.
        if (method == "PUT") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers.fields()) {
        // "Name;" is libcurl's way of sending a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // The append copies the text, so the local line may go out of scope, but the list itself
        // must live until the transfer is over.
        headerList = curl_slist_append(headerList, line.c_str());
    }
    // Without this libcurl waits for "100 Continue" before sending larger bodies.
    headerList = curl_slist_append(headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // Messages are read before the cancel flag is tested, so a transfer that has just finished
        // keeps its own result. The code is copied out because the message does not outlive the
        // handles.
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                finished = true;
            }
        if (finished) break;
        if (cancel.load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Sleeps until a socket is ready or 10 ms pass, which bounds how long a silent peer can
        // delay the next cancel test.
        curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    // The string belongs to the easy handle, so it is copied into the response before cleanup.
    // After redirects it is the last address used.
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response.url = effective;
    // An HTTP failure such as 404 is still a completed transfer: error stays None and callers must
    // look at the status. It is 0 if no reply arrived.
    response.status = status;
    response.error = Classify(result);
    if (result == CURLE_ABORTED_BY_CALLBACK && !cancel.load()) response.error = WebError::Other;
    // Without a writeError pointer, a refusing sink stays WriteFailed from Classify.
    if (ctx.sinkFailed && writeError) response.error = writeError->load();
    // Tested last so that it wins over the write error the cap itself caused. The second condition
    // covers a declared length that libcurl refused. Only the collected body is dropped; pieces
    // already given to a sink stay there.
    if (ctx.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = WebError::TooLarge;
        response.body.clear();
    }
    if (response.error != WebError::None)
        response.errorMessage = response.error == WebError::Cancelled ? "Request has been cancelled."
                                : response.error == WebError::Timeout ? "Request timed out."
                                : response.error == WebError::TooLarge
                                    ? "The reply is larger than " + std::to_string(request.maxBytes) + " bytes."
                                    : curl_easy_strerror(result);

    // The easy handle must leave the multi handle before either is cleaned up, and the header list
    // is freed only once no transfer can read it.
    curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return response;
}

}  // namespace platform
