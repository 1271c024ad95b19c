#pragma once

namespace qe::gl {

/// Whether a GL context is current on this thread (GL calls without one do nothing or crash,
/// and names of a context that is gone went with it). Each platform answers it its own way.
bool hasCurrentContext();

}  // namespace qe::gl
