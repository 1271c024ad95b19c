#pragma once

#include <vector>

#include "qe/Action.h"
#include "qe/ActionAllocator.h"

namespace qe {

/// An action made of other actions (a sequence, a spawn): it holds a reference to each member
/// for its whole life. Null members are left out.
class ActionGroup : public Action {
public:
    ~ActionGroup() override;

protected:
    ActionGroup(Action* const* first, Action* const* last, float duration);

    std::vector<Action*, ActionAllocator<Action*>> m_actions;
};

}  // namespace qe
