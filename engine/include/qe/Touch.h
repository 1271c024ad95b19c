#pragma once

#include "qe/Ref.h"
#include "qe/Vec2.h"

namespace qe {

/// One finger (or the mouse's left button) in a touch batch, in design units.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : m_id(id), m_location(location), m_previous(location), m_start(location) {}

    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previous; }
    const Vec2& getStartLocation() const { return m_start; }
    void moveTo(const Vec2& location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_location;
    Vec2 m_previous;
    Vec2 m_start;
};

}  // namespace qe
