#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

bool isSafeUrl(std::string_view url);

// Hands a URL to whatever the desktop opens it with.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether the URL could be handed over (not whether anything showed it).
    virtual bool open(const std::string& url) = 0;
    // Whether something is there to handle the URL's scheme.
    virtual bool canOpen(const std::string& url) { return isSafeUrl(url); }
};

// Starts `xdg-open URL` from an argument vector (no shell) and reaps it in the background.
// A scheme is handled when `xdg-mime query default x-scheme-handler/SCHEME` names an application.
class XdgUrlOpener final : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open", std::string mimeQuery = "xdg-mime")
        : program_(std::move(program)), mimeQuery_(std::move(mimeQuery)) {}
    bool open(const std::string& url) override;
    bool canOpen(const std::string& url) override;

private:
    std::string program_;
    std::string mimeQuery_;
};

// Keeps the URLs it was asked to open; answers with a settable result.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
    bool canOpen(const std::string& url) override;
    std::vector<std::string> opened() const;
    void setResult(bool result);
    // Schemes ("line") nothing handles; every other one is handled.
    void setUnhandledSchemes(std::vector<std::string> schemes);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
    std::vector<std::string> unhandled_;
    bool result_ = true;
};

// The part before the first ":" ("line" of "line://msg"); empty when there is none.
std::string urlScheme(std::string_view url);

// An absolute URL: a scheme ("letter (letter|digit|+|-|.)*:"), something after it, and no blank or
// control character. Anything else is never handed to a program.
bool isSafeUrl(std::string_view url);

// Opens a URL through the process-wide opener (an XdgUrlOpener until another is installed).
bool openURL(const std::string& url);
std::shared_ptr<UrlOpener> urlOpener();
void setUrlOpener(std::shared_ptr<UrlOpener> opener);

class UrlOpenerScope {
public:
    explicit UrlOpenerScope(std::shared_ptr<UrlOpener> opener);
    ~UrlOpenerScope();
    UrlOpenerScope(const UrlOpenerScope&) = delete;
    UrlOpenerScope& operator=(const UrlOpenerScope&) = delete;

private:
    std::shared_ptr<UrlOpener> previous_;
};

}  // namespace sys
