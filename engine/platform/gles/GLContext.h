#pragma once

namespace qe::gl {

/// Whether a GL context is current on this thread (GL calls without one do nothing or crash,
/// and names of a context that is gone went with it). Each platform answers it its own way.
bool hasCurrentContext();

/// The address of a GL function the headers do not link (an extension's), nullptr where the
/// platform offers none.
void* procAddress(const char* name);

}  // namespace qe::gl
