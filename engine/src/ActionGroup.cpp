/*
 * Keeps one reference to each non-null action of a given range from construction to destruction,
 * so the parts live at least as long as the group.
 */
#include "qe/ActionGroup.h"

namespace qe {

ActionGroup::ActionGroup(Action* const* first, Action* const* last, float duration)
    : Action(duration) {
    m_actions.reserve(static_cast<std::size_t>(last - first));
    for (Action* const* it = first; it != last; ++it) {
        Action* a = *it;
        if (a != nullptr) {
            a->retain();
            m_actions.push_back(a);
        }
    }
}

ActionGroup::~ActionGroup() {
    for (Action* a : m_actions) {
        a->release();
    }
}

}  // namespace qe
