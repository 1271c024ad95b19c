/*
 * Builds a text grid from child labels. Each new row takes its height from the number of rows
 * already in m_rows, so a row is placed before it is appended. The labels and bands hang on the
 * node as children while m_rows keeps bare pointers to them for lookup, so both must be emptied
 * together.
 */
#include "framework/KTTable.h"

#include "framework/SpriteUtils.h"
#include "qe/Label.h"
#include "qe/Sprite.h"

KTTable* KTTable::create(const std::vector<Column>& columns, const Style& style)
{
    auto* table = new KTTable();
    table->autorelease();
    table->m_columns = columns;
    table->m_style = style;
    return table;
}

qe::Label* KTTable::addText(const std::string& text, float x, float y, float align, const qe::Color3B& colour)
{
    qe::Label* label = qe::Label::createWithTTF(text, m_style.font, m_style.fontSize);
    label->setColor(colour);
    // The anchor makes x the text's left end, middle or right end for align 0, 0.5 or 1.
    label->setAnchorPoint(qe::Vec2(align, 0.5f));
    label->setPosition(x, y);
    addChild(label, 1);
    return label;
}

float KTTable::rowY(std::size_t row) const { return -static_cast<float>(row) * m_style.rowPitch; }

void KTTable::addRow(const std::vector<std::string>& texts, bool highlighted)
{
    Row row;
    const float y = rowY(m_rows.size());
    if (highlighted) {
        // Drawn under the texts (z 0 against their 1), across every column.
        row.band = SpriteUtils::createBlock(m_style.bandRight - m_style.bandLeft, m_style.rowPitch, m_style.band,
                                            m_style.bandOpacity);
        // Ends at -200 and 100 give a band 300 wide centred at -50.
        row.band->setPosition((m_style.bandLeft + m_style.bandRight) / 2, y);
        addChild(row.band, 0);
    }
    const qe::Color3B& colour = highlighted ? m_style.highlightText : m_style.text;
    // Runs over the columns, not the texts: surplus texts are dropped, and the row gets one label
    // per column.
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        row.cells.push_back(addText(i < texts.size() ? texts[i] : std::string(), m_columns[i].x, y,
                                    m_columns[i].align, colour));
    }
    m_rows.push_back(row);
}

void KTTable::addNote(const std::string& text)
{
    Row row;
    row.cells.push_back(addText(text, (m_style.bandLeft + m_style.bandRight) / 2, rowY(m_rows.size()), 0.5f,
                                m_style.text));
    m_rows.push_back(row);
}

void KTTable::clear()
{
    removeAllChildren();
    m_rows.clear();
}

qe::Label* KTTable::getCell(std::size_t row, std::size_t column) const
{
    // The row is tested first because the second test indexes m_rows with it.
    if (row >= m_rows.size() || column >= m_rows[row].cells.size()) {
        return nullptr;
    }
    return m_rows[row].cells[column];
}

qe::Sprite* KTTable::getBand(std::size_t row) const { return row < m_rows.size() ? m_rows[row].band : nullptr; }
