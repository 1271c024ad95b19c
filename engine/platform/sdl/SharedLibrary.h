#pragma once

// A shared library opened when first needed rather than at the program's start, by the name
// (soname) of the Debian package's library the build found. It stays loaded until the process
// ends, so what it made (threads, callbacks) can never outlive its code.

namespace qe::platform {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname) : m_soname(soname) {}

    /// Opens the library on the first call; false (and the reason logged once) if it cannot be.
    bool open();

    /// Points function at the library's symbol of that name; false (logged) if it has none.
    template <typename Function>
    bool bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);

    const char* m_soname;
    void* m_handle = nullptr;
    bool m_tried = false;
};

}  // namespace qe::platform
