#include "mygame/shell/jni/JniHost.h"

#include <utility>

#include "qe/Log.h"

namespace {

// The text of a Java object (its toString), "" when even that fails.
std::string describe(JNIEnv* env, jobject object) {
    std::string text;
    jclass objectClass = env->GetObjectClass(object);
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
        auto string = static_cast<jstring>(env->CallObjectMethod(object, toString));
        if (string != nullptr && !env->ExceptionCheck()) {
            const char* chars = env->GetStringUTFChars(string, nullptr);
            if (chars != nullptr) {
                text = chars;
                env->ReleaseStringUTFChars(string, chars);
            }
        }
        if (string != nullptr) {
            env->DeleteLocalRef(string);
        }
    }
    env->ExceptionClear();
    env->DeleteLocalRef(objectClass);
    return text;
}

// Any further JNI call with an exception pending is undefined, so every lookup and call is
// followed by this. True if there was one.
bool clearException(JNIEnv* env, const char* what, const char* method) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    qe::log("host: %s %s failed: %s", what, method, describe(env, error).c_str());
    env->DeleteLocalRef(error);
    return true;
}

// Finds the class and the static method; on failure logs, cleans up and returns false.
bool lookUp(JNIEnv* env, const std::string& className, const char* method,
            const char* signature, jclass& cls, jmethodID& id) {
    cls = env->FindClass(className.c_str());
    if (clearException(env, "class for", method) || cls == nullptr) {
        return false;
    }
    id = env->GetStaticMethodID(cls, method, signature);
    if (clearException(env, "lookup of", method) || id == nullptr) {
        env->DeleteLocalRef(cls);
        return false;
    }
    return true;
}

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string className) : m_vm(vm), m_className(std::move(className)) {}

JNIEnv* JniHost::environment() const {
    if (m_vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    jint status = m_vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        status = m_vm->AttachCurrentThread(&env, nullptr);
    }
    return status == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

void JniHost::callVoid(const char* method, int arg) {
    JNIEnv* env = environment();
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (env == nullptr || !lookUp(env, m_className, method, "(I)V", cls, id)) {
        return;
    }
    env->CallStaticVoidMethod(cls, id, static_cast<jint>(arg));
    clearException(env, "call of", method);
    env->DeleteLocalRef(cls);
}

std::string JniHost::callString(const char* method, int arg) {
    JNIEnv* env = environment();
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (env == nullptr || !lookUp(env, m_className, method, "(I)Ljava/lang/String;", cls, id)) {
        return std::string();
    }
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, static_cast<jint>(arg)));
    std::string text;
    if (!clearException(env, "call of", method) && result != nullptr) {
        const char* chars = env->GetStringUTFChars(result, nullptr);
        if (chars != nullptr) {
            text = chars;
            env->ReleaseStringUTFChars(result, chars);
        }
        clearException(env, "text of", method);
    }
    if (result != nullptr) {
        env->DeleteLocalRef(result);
    }
    env->DeleteLocalRef(cls);
    return text;
}
