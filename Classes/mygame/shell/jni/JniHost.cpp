/*
 * Turns a method name and one int into a static Java call, and a returned Java string into
 * standard UTF-8. Both public calls take the same path: get the thread's environment, resolve
 * class and method, call, check for an exception, release references. Nothing is cached between
 * calls, so the object's only state is the VM pointer and the class name. Failures reach the
 * caller only as a return without effect or an empty string; the reason goes to the log.
 */
#include "mygame/shell/jni/JniHost.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "qe/Log.h"

namespace {

// Picks the shortest form by range; each continuation byte carries six bits. U+20AC, for example,
// takes the three-byte branch and gives E2 82 AC. The code is not checked here, so the caller must
// have replaced surrogates already.
void appendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A Java string as UTF-8. GetStringUTFChars hands out the JVM's own variant, which writes a
// character beyond the basic plane as two three-byte halves: no valid UTF-8 for a file name.
// So the UTF-16 units are converted here; a lone surrogate becomes U+FFFD.
std::string toUtf8(JNIEnv* env, jstring string) {
    // This counts UTF-16 units, not characters, so a surrogate pair counts as two.
    const jsize length = env->GetStringLength(string);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) {
        env->GetStringRegion(string, 0, length, units.data());
    }
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            // The low half is used up; without this step it would be read again as a lone
            // surrogate.
            ++i;
        } else if (high || low) {
            appendUtf8(text, 0xFFFD);
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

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
    // Covers a failed lookup, a toString that threw and a failed character fetch alike, so the
    // caller can go on making JNI calls.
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
    // Must come before describe, which makes JNI calls of its own; the local reference keeps the
    // throwable usable after the clear.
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
        // The new status replaces the old one, so the final check judges either route; any other
        // GetEnv error yields nullptr.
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

// A null result, an empty Java string and a failed call all give "", so callers cannot tell them
// apart.
std::string JniHost::callString(const char* method, int arg) {
    JNIEnv* env = environment();
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (env == nullptr || !lookUp(env, m_className, method, "(I)Ljava/lang/String;", cls, id)) {
        return std::string();
    }
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, static_cast<jint>(arg)));
    std::string text;
    // The exception check comes first so that it runs even when the result is null.
    if (!clearException(env, "call of", method) && result != nullptr) {
        text = toUtf8(env, result);
        // A failed copy out of the Java string would leave meaningless text, so it is dropped.
        if (clearException(env, "text of", method)) {
            text.clear();
        }
    }
    if (result != nullptr) {
        env->DeleteLocalRef(result);
    }
    env->DeleteLocalRef(cls);
    return text;
}
