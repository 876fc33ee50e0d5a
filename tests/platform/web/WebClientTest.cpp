/*
 * Exercises the web client against a loopback server: delivery of replies, host aliases, posting,
 * redirects, timeouts, cancelling, refused requests and tasks. Requests run in the background and
 * their callbacks fire while engine frames run, so tests send first and then pump frames until the
 * reply is there. A reply with an error status and a transport failure are kept apart throughout:
 * the first has a status and no error, the second an error. The last test manages its own engine
 * context because it checks what happens when that context ends.
 */
#include "platform/web/WebClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/web/WebState.h"
#include "platform/web/WebTestServer.h"

namespace platform {
namespace {

using test::PumpUntil;

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        // A fatal failure in SetUp skips the test body, so a server that did not start is reported
        // once, here.
        ASSERT_TRUE(web.server.running());
    }

    // Sends and pumps frames until the response arrives.
    WebResponse Run(WebRequest request) {
        std::optional<WebResponse> got;
        WebClient::Send(std::move(request), [&](const WebResponse& r) { got = r; });
        EXPECT_TRUE(PumpUntil(ctx, [&] { return got.has_value(); }));
        // If the wait ran out, a default reply goes back, so the test goes on to its own
        // expectations instead of reading an empty optional.
        return got.value_or(WebResponse{});
    }

    EngineContext ctx;
    test::WebTestServer web;
};

TEST_F(WebClientTest, GetDeliversStatusHeadersAndBodyOnTheMainThreadLater) {
    std::optional<WebResponse> got;
    std::thread::id callbackThread;
    WebClient::Send(WebRequest::Get(web.server.Url("/text")), [&](const WebResponse& r) {
        got = r;
        callbackThread = std::this_thread::get_id();
    });
    // The callback must not run inside Send, even for a fast reply; callers can finish their own
    // setup first.
    EXPECT_FALSE(got.has_value()) << "never inside the call";
    ASSERT_TRUE(PumpUntil(ctx, [&] { return got.has_value(); }));
    // This thread runs the frames, so equal ids show that the callback came from the pump and not
    // from a transfer thread.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_TRUE(got->Succeeded());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(got->headers.Get("x-served-by"), "loopback") << "names compare without case";
    EXPECT_EQ(got->headers.Get("Content-Type"), "text/plain");
}

TEST_F(WebClientTest, AHostAliasSendsItsRequestsToTheLoopbackOrigin) {
    WebState& state = ctx.Get<WebState>();
    // The .invalid domain is reserved and does not resolve, so the "hello" below can only come
    // from the loopback server.
    state.SetHostAlias("made-up.invalid", web.server.Url(""));
    EXPECT_EQ(Run(WebRequest::Get("https://made-up.invalid/text")).body, "hello");
    const std::string origin = web.server.Url("");
    struct Case {
        std::string url, resolved;
    };
    // An alias replaces scheme, user, host and port, and keeps path, query and fragment; an empty
    // path becomes "/". The whole host has to match: a longer host that begins with the alias, or
    // the alias inside a path, is left alone, as is text that is no URL.
    for (const Case& c :
         std::vector<Case>{{"https://made-up.invalid:8443/a?b#c", origin + "/a?b#c"},
                           {"http://user@made-up.invalid", origin + "/"},
                           {"https://made-up.invalid.example/a", "https://made-up.invalid.example/a"},
                           {"https://other.invalid/made-up.invalid", "https://other.invalid/made-up.invalid"},
                           {"not a url", "not a url"}})
        EXPECT_EQ(state.Resolve(c.url), c.resolved) << c.url;
    state.RemoveHostAlias("made-up.invalid");
    EXPECT_EQ(state.Resolve("https://made-up.invalid/text"), "https://made-up.invalid/text");
}

TEST_F(WebClientTest, PostSendsBodyAndHeaders) {
    WebRequest request = WebRequest::Post(web.server.Url("/echo"), R"({"a":1})");
    request.headers.Set("X-Probe", "probe-value");
    WebResponse r = Run(request);
    EXPECT_EQ(r.status, 200);
    // The echo route joins method, X-Probe, Content-Type and body with bars. The content type was
    // not set by the test, so Post supplies application/json itself.
    EXPECT_EQ(r.body, R"(POST|probe-value|application/json|{"a":1})");

    WebRequest get = WebRequest::Get(web.server.Url("/echo"));
    get.headers.Set("X-Probe", "g");
    // A GET carries neither content type nor body, which leaves the last two fields empty.
    EXPECT_EQ(Run(get).body, "GET|g||");
}

TEST_F(WebClientTest, RedirectsAreFollowedOrReturned) {
    WebResponse followed = Run(WebRequest::Get(web.server.Url("/redirect"), true));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "hello");
    // The reply's url is the address that finally answered, not the one requested.
    EXPECT_EQ(followed.url, web.server.Url("/text"));
    EXPECT_EQ(followed.headers.Get("X-Served-By"), "loopback") << "fields of the final reply";
    EXPECT_FALSE(followed.headers.Contains("Location"));

    WebResponse kept = Run(WebRequest::Get(web.server.Url("/redirect"), false));
    EXPECT_EQ(kept.status, 302);
    // An unfollowed redirect is a valid reply without an error, yet not a success, since 302 is no
    // success status.
    EXPECT_EQ(kept.error, WebError::None);
    EXPECT_EQ(kept.headers.Get("Location"), "/text");
    EXPECT_FALSE(kept.Succeeded());
}

TEST_F(WebClientTest, MissingPageIsAReplyNotATransportError) {
    WebResponse r = Run(WebRequest::Get(web.server.Url("/missing")));
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.HasReply());
    EXPECT_FALSE(r.Succeeded());
}

TEST_F(WebClientTest, TimeoutFailsTheRequest) {
    WebRequest request = WebRequest::Get(web.server.Url("/slow"));
    // The route answers after 2 s, so the limit of 100 ms expires first.
    request.timeoutMs = 100;
    WebResponse r = Run(request);
    EXPECT_EQ(r.error, WebError::Timeout);
    EXPECT_EQ(r.errorMessage, "Request timed out.");
    EXPECT_FALSE(r.Succeeded());
}

TEST_F(WebClientTest, CancelEndsTheRequestPromptly) {
    std::optional<WebResponse> got;
    auto transfer = WebClient::Send(WebRequest::Get(web.server.Url("/slow")), [&](const WebResponse& r) { got = r; });
    // One frame passes between sending and cancelling, so the request is cancelled after the
    // engine has had a turn with it.
    ctx.RunFrame();
    transfer->Cancel();
    ASSERT_TRUE(PumpUntil(
        ctx, [&] { return got.has_value(); }, 1.0))
        << "well before the server answers";
    EXPECT_EQ(got->error, WebError::Cancelled);
    EXPECT_TRUE(transfer->IsDone());
}

TEST_F(WebClientTest, RefusesUnsafeRequests) {
    struct Case {
        const char* name;
        WebRequest request;
    };
    WebRequest injected = WebRequest::Get(web.server.Url("/echo"));
    // Written out as it stands, CR LF would end the field and turn the rest of the value into a
    // header of its own.
    injected.headers.Set("X-Probe", "a\r\nX-Injected: 1");
    WebRequest badName = WebRequest::Get(web.server.Url("/echo"));
    badName.headers.Set("Bad Name", "v");
    const Case cases[] = {
        {"file scheme", WebRequest::Get("file:///etc/passwd")},
        {"ftp scheme", WebRequest::Get("ftp://127.0.0.1/x")},
        {"empty address", WebRequest::Get("")},
        {"line break in a header value", injected},
        {"space in a header name", badName},
    };
    // The server is up and /echo exists, so a refusal here comes from the request itself; status 0
    // shows that no reply was taken.
    for (const Case& c : cases) {
        WebResponse r = Run(c.request);
        EXPECT_EQ(r.error, WebError::BadRequest) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
}

TEST_F(WebClientTest, RedirectToAnotherSchemeIsRefused) {
    web.server.server().Get(
        "/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    WebResponse r = Run(WebRequest::Get(web.server.Url("/to-file")));
    // Any error will do here; what counts is that the redirect is not followed and no content of a
    // local file ends up in the body.
    EXPECT_NE(r.error, WebError::None);
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
}

TEST_F(WebClientTest, ClosedPortIsAConnectionError) {
    // The address is taken while the server still runs, so it names a port that was open a moment
    // ago.
    std::string url = web.server.Url("/text");
    web.server.Stop();
    WebResponse r = Run(WebRequest::Get(url));
    EXPECT_EQ(r.error, WebError::Connection);
}

TEST_F(WebClientTest, TaskCompletesOnTheMainThread) {
    Task<WebResponse> task = WebClient::SendAsync(WebRequest::Get(web.server.Url("/text")));
    std::optional<std::string> body;
    task.Then([&](const WebResponse& r) { body = r.body; });
    // Waits for the continuation, not for the task, so both the delivery of the value and the
    // completed state are covered.
    ASSERT_TRUE(PumpUntil(ctx, [&] { return body.has_value(); }));
    EXPECT_EQ(*body, "hello");
    EXPECT_TRUE(task.IsCompleted());
}

// The server and the flag live outside the inner block: the slow route is still busy when the
// context ends, and a stray callback would still have a valid flag to set. The context's
// destructor runs inside the measured time, so it must not wait for the 2 s answer.
TEST(WebClientContextTest, EndingTheContextCancelsRunningTransfersWithoutCallbacks) {
    Debug::SetPrintToStderr(false);
    test::WebTestServer web;
    bool called = false;
    auto start = std::chrono::steady_clock::now();
    {
        EngineContext ctx;
        WebClient::Send(WebRequest::Get(web.server.Url("/slow")), [&](const WebResponse&) { called = true; });
        ctx.RunFrame();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace platform
