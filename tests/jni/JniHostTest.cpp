#include "mygame/shell/jni/JniHost.h"

#include <jni.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "mygame/shell/AndroidPlugin.h"

namespace {

// One JVM per process; it is never destroyed (the JVM cannot be started twice anyway).
JavaVM* javaVm() {
    static JavaVM* vm = [] {
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        std::string classPath = std::string("-Djava.class.path=") + QUINTAVO_JNI_CLASS_DIR;
        JavaVMOption options[3] = {};
        options[0].optionString = &classPath[0];
        // Checked JNI: a call made with an exception pending or a leaked local reference
        // table shows up as a warning on the output, which the tests look for.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        // Leave the signals to the test process.
        options[2].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args = {};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        return created;
    }();
    return vm;
}

JNIEnv* env() {
    void* e = nullptr;
    javaVm()->GetEnv(&e, JNI_VERSION_1_8);
    return static_cast<JNIEnv*>(e);
}

// Calls the recording class's takeCalls() directly.
std::string takeCalls(const char* className) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(className);
    if (cls == nullptr) {
        e->ExceptionClear();
        return "<no class " + std::string(className) + ">";
    }
    jmethodID take = e->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, take));
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return "<takeCalls threw>";
    }
    const char* chars = e->GetStringUTFChars(text, nullptr);
    std::string result(chars);
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(cls);
    return result;
}

constexpr const char* ODD_CLASS = "com/quintavo/game/OddActivity";

class JniHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(javaVm(), nullptr) << "no JVM";
        takeCalls(MainActivtyJavaClassName);
        takeCalls(ODD_CLASS);
    }
    void TearDown() override {
        AndroidPlugin::setHost(nullptr);
        EXPECT_FALSE(env()->ExceptionCheck()) << "an exception was left pending";
        env()->ExceptionClear();
    }
};

}  // namespace

TEST_F(JniHostTest, EveryOperationCallsTheActivityMethodWithItsArgument) {
    AndroidPlugin::setHost(std::make_unique<JniHost>(javaVm()));
    AndroidPlugin::shareFace();
    AndroidPlugin::shareApp();
    AndroidPlugin::showHighScore();
    AndroidPlugin::sendHighScore(123456);
    AndroidPlugin::enterGroupGP();
    AndroidPlugin::rateApp();
    AndroidPlugin::enterMenu();
    AndroidPlugin::enterGame();
    AndroidPlugin::enterEndgame();
    AndroidPlugin::sendHighScore(-7);
    EXPECT_EQ(takeCalls(MainActivtyJavaClassName),
              "shareFace:0;shareApp:0;showHighScore:0;sendHighScore:123456;enterGroupGP:0;"
              "rateApp:0;enterMenu:0;enterGame:0;enterEndgame:0;sendHighScore:-7;");
}

TEST_F(JniHostTest, PicturePathIsConvertedFromTheJavaString) {
    AndroidPlugin::setHost(std::make_unique<JniHost>(javaVm()));
    // The die beyond the basic plane is one four-byte character, as a file name needs.
    EXPECT_EQ(AndroidPlugin::getPicturePath(),
              "/sdcard/Pictures/quintavo \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb2.png");
    EXPECT_EQ(takeCalls(MainActivtyJavaClassName), "getPicturePath:0;");
}

TEST_F(JniHostTest, MissingClassDoesNothing) {
    JniHost host(javaVm(), "com/quintavo/game/NoSuchActivity");
    testing::internal::CaptureStderr();
    host.callVoid("enterMenu", 0);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(host.callString("getPicturePath", 0), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("NoSuchActivity"), std::string::npos) << err;
    EXPECT_EQ(takeCalls(MainActivtyJavaClassName), "");
}

TEST_F(JniHostTest, MissingOrMismatchedMethodsDoNothing) {
    JniHost host(javaVm(), ODD_CLASS);
    const char* methods[] = {
        "sendHighScore",  // absent
        "shareApp",       // takes a String
        "rateApp",        // returns an int
        "showHighScore",  // not static
    };
    for (const char* method : methods) {
        host.callVoid(method, 1);
        EXPECT_FALSE(env()->ExceptionCheck()) << method;
    }
    // A void method asked for a text, and a text method asked for nothing.
    EXPECT_EQ(host.callString("enterMenu", 2), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    host.callVoid("getPicturePath", 3);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(takeCalls(ODD_CLASS), "");
}

TEST_F(JniHostTest, AThrowingMethodLeavesNoExceptionAndLaterCallsWork) {
    JniHost host(javaVm(), ODD_CLASS);
    testing::internal::CaptureStderr();
    host.callVoid("enterGame", 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_NE(err.find("the host refused"), std::string::npos) << err;
    host.callVoid("enterMenu", 5);
    EXPECT_EQ(takeCalls(ODD_CLASS), "enterGame:4;enterMenu:5;");
}

TEST_F(JniHostTest, NullPathGivesNoText) {
    JniHost host(javaVm(), ODD_CLASS);
    EXPECT_EQ(host.callString("getPicturePath", 0), "");
    EXPECT_EQ(takeCalls(ODD_CLASS), "getPicturePath:0;");
}

// Local references are released after every call: thousands of calls from this native thread
// (which never returns to Java to free them) make checked JNI complain otherwise.
TEST_F(JniHostTest, ManyCallsLeaveNoLocalReferencesBehind) {
    JniHost host(javaVm());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2000; ++i) {
        host.callVoid("enterGame", i);
        host.callString("getPicturePath", i);
    }
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
    const std::string calls = takeCalls(MainActivtyJavaClassName);
    std::size_t games = 0;
    for (std::size_t at = calls.find("enterGame:"); at != std::string::npos;
         at = calls.find("enterGame:", at + 1)) {
        ++games;
    }
    EXPECT_EQ(games, 2000u);
}
