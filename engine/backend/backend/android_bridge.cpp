// JNI calls into SprinkleActivity (android_bridge.h). Compiled only for Android.
#ifndef __ANDROID__
#error "android_bridge.cpp is the Android side of the installed-app check and links; the desktop has its own"
#endif

#include "backend/android_bridge.h"

#include <SDL_system.h>
#include <jni.h>

#include <string_view>

#include "core/log.h"

namespace engine {

namespace {

// The methods of SprinkleActivity, by name and JNI signature.
constexpr const char* kIsAppInstalled = "isAppInstalled";
constexpr const char* kIsAppInstalledSignature = "(Ljava/lang/String;)Z";
constexpr const char* kOpenLink = "openLink";
constexpr const char* kOpenLinkSignature = "(Ljava/lang/String;Ljava/lang/String;)Z";

/// The activity and a method of it, for one call; local references freed at the end.
class ActivityCall {
public:
    ActivityCall(const char* method, const char* signature) {
        env_ = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        if (!env_) {
            error_ = "no JNI environment on this thread";
            return;
        }
        env_->PushLocalFrame(8);
        activity_ = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!activity_) {
            error_ = std::string("no activity: ") + SDL_GetError();
            return;
        }
        jclass cls = env_->GetObjectClass(activity_);
        method_ = env_->GetMethodID(cls, method, signature);
        if (!method_) error_ = "the activity has no method " + std::string(method) + signature + takeException();
    }
    ~ActivityCall() {
        if (env_) env_->PopLocalFrame(nullptr);
    }
    ActivityCall(const ActivityCall&) = delete;
    ActivityCall& operator=(const ActivityCall&) = delete;

    /// Empty when the call can be made.
    const std::string& error() const { return error_; }
    JNIEnv* env() const { return env_; }

    /// Calls the method; false with error() set when it threw.
    bool callBoolean(bool& result, jstring a, jstring b = nullptr) {
        const jboolean r =
            b ? env_->CallBooleanMethod(activity_, method_, a, b) : env_->CallBooleanMethod(activity_, method_, a);
        if (env_->ExceptionCheck()) {
            error_ = "the activity threw" + takeException();
            return false;
        }
        result = r == JNI_TRUE;
        return true;
    }

private:
    /// Clears a pending Java exception and says what it was (": text"), or nothing.
    std::string takeException() {
        if (!env_->ExceptionCheck()) return {};
        jthrowable ex = env_->ExceptionOccurred();
        env_->ExceptionClear();
        std::string text;
        jclass cls = env_->GetObjectClass(ex);
        jmethodID toString = env_->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env_->CallObjectMethod(ex, toString));
            if (env_->ExceptionCheck())
                env_->ExceptionClear();
            else if (s) {
                const char* chars = env_->GetStringUTFChars(s, nullptr);
                if (chars) {
                    text = chars;
                    env_->ReleaseStringUTFChars(s, chars);
                }
            }
        } else {
            env_->ExceptionClear();
        }
        return text.empty() ? std::string() : ": " + text;
    }

    JNIEnv* env_ = nullptr;
    jobject activity_ = nullptr;
    jmethodID method_ = nullptr;
    std::string error_;
};

/// A checked address (no spaces, no control characters) with its other bytes
/// percent-encoded: JNI reads modified UTF-8, which is not UTF-8 beyond the BMP.
std::string asciiOnly(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

class AndroidInstalledApps final : public InstalledApps {
public:
    Answer query(std::string_view packageId) override {
        // Only package ids reach Java: plain ASCII, which JNI's modified UTF-8 takes as it is.
        if (!isPackageId(packageId)) return {false, "'" + std::string(packageId) + "' is not a package id"};
        ActivityCall call(kIsAppInstalled, kIsAppInstalledSignature);
        if (!call.error().empty()) return {false, call.error()};
        jstring id = call.env()->NewStringUTF(std::string(packageId).c_str());
        bool installed = false;
        if (!id || !call.callBoolean(installed, id))
            return {false, call.error().empty() ? "out of memory" : call.error()};
        return {installed, {}};
    }
};

class AndroidUrlOpener final : public UrlOpener {
public:
    explicit AndroidUrlOpener(std::string storeWebPage) : storeWebPage_(std::move(storeWebPage)) {}

protected:
    // A store link stays a market:// link here (UrlOpener::storeLink): the store app takes it.
    bool launch(const std::string& url) override {
        const std::optional<std::string> package = storePackageOf(url);
        const std::string fallback = package && !storeWebPage_.empty() ? storeWebPage_ + *package : std::string();
        ActivityCall call(kOpenLink, kOpenLinkSignature);
        bool opened = false;
        if (call.error().empty()) {
            jstring a = call.env()->NewStringUTF(asciiOnly(url).c_str());
            jstring b = call.env()->NewStringUTF(asciiOnly(fallback).c_str());
            if (a && b && call.callBoolean(opened, a, b) && opened) return true;
        }
        Log::errorf("could not open {}{}", url,
                    call.error().empty() ? ": nothing on this device opens it" : ": " + call.error());
        return false;
    }

private:
    std::string storeWebPage_;
};

}  // namespace

std::shared_ptr<InstalledApps> makeAndroidInstalledApps() { return std::make_shared<AndroidInstalledApps>(); }

std::shared_ptr<UrlOpener> makeAndroidUrlOpener(std::string storeWebPage) {
    return std::make_shared<AndroidUrlOpener>(std::move(storeWebPage));
}

}  // namespace engine
