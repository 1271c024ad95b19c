#pragma once

#include <string>

/// The host app's side of AndroidPlugin: static methods of the host activity, each taking one
/// integer. A host that lacks a method does nothing for it (and returns "" for a text).
class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// A method with the signature (I)V.
    virtual void callVoid(const char* method, int arg) = 0;
    /// A method with the signature (I)Ljava/lang/String;.
    virtual std::string callString(const char* method, int arg) = 0;
};
