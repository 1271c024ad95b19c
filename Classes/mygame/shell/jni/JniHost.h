#pragma once

#include <jni.h>

#include <string>

#include "mygame/shell/HostBridge.h"

/// The host activity class whose static methods the game calls (a JNI class path).
constexpr const char* MainActivtyJavaClassName = "com/quintavo/game/MainActivity";

/// The host app reached over JNI: each call finds the activity class, looks the static method
/// up by name and signature, calls it with one int and releases the local references. A
/// missing class or method, or a Java exception, is logged and cleared, so the call is a
/// no-op and no exception stays pending in the JVM.
class JniHost : public HostBridge {
public:
    explicit JniHost(JavaVM* vm, std::string className = MainActivtyJavaClassName);

    void callVoid(const char* method, int arg) override;
    std::string callString(const char* method, int arg) override;

    const std::string& getClassName() const { return m_className; }

private:
    /// The calling thread's environment (attached if it was not), or nullptr.
    JNIEnv* environment() const;

    JavaVM* m_vm;
    std::string m_className;
};
