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
    /// Whether the host does something the player sees for this method; the game hides the
    /// buttons of those it lacks, or does their job itself.
    virtual bool offers(const char* method) const
    {
        (void)method;
        return true;
    }
};
