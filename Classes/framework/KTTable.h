#pragma once

#include <string>
#include <vector>

#include "qe/Color.h"
#include "qe/Node.h"

namespace qe {
class Label;
class Sprite;
}

/// Rows of text in aligned columns, the first row's centre at the node's origin and each next
/// one a pitch lower. Each column stands at its own x with its own alignment, so figures of
/// any width line up on their right edge and words on their left. A row may be highlighted:
/// it lies on a band across the columns and its texts take the highlight colour.
class KTTable : public qe::Node {
public:
    struct Column {
        float x;
        /// The anchor of the column's texts: 0 left-aligned, 0.5 centred, 1 right-aligned.
        float align;
    };
    struct Style {
        std::string font;
        float fontSize;
        float rowPitch;
        qe::Color3B text;
        qe::Color3B highlightText;
        qe::Color3B band;
        uint8_t bandOpacity;
        /// The band's left and right ends.
        float bandLeft;
        float bandRight;
    };

    /// Autoreleased and empty.
    static KTTable* create(const std::vector<Column>& columns, const Style& style);

    /// Appends a row of one text per column (missing texts are empty).
    void addRow(const std::vector<std::string>& texts, bool highlighted = false);
    /// A line across the whole table, centred on the band, in place of a row.
    void addNote(const std::string& text);
    void clear();

    std::size_t getRowCount() const { return m_rows.size(); }
    /// The text of a row's column (null out of range); a note is column 0 of its row.
    qe::Label* getCell(std::size_t row, std::size_t column) const;
    /// The band under a highlighted row (null for the others).
    qe::Sprite* getBand(std::size_t row) const;
    float rowY(std::size_t row) const;

private:
    KTTable() = default;
    qe::Label* addText(const std::string& text, float x, float y, float align, const qe::Color3B& colour);

    struct Row {
        std::vector<qe::Label*> cells;
        qe::Sprite* band = nullptr;
    };
    std::vector<Column> m_columns;
    Style m_style{};
    std::vector<Row> m_rows;
};
