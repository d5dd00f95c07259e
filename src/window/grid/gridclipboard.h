#pragma once

#include "pattern/gridmodel.h"

#include <QString>

#include <functional>

namespace ledterm {

// The grid through the clipboard: "Kopírovat jako" puts the pattern there in one of its
// forms, "Vložit" reads one back, in any of them, and says why when it cannot.
class GridClipboard {
public:
    using Tell = std::function<void(const QString &message)>;
    GridClipboard(GridModel &model, Tell tell) : m_model(model), m_tell(std::move(tell)) {}

    void copy(QString (*format)(const Pattern &)) const;
    void paste();

private:
    GridModel &m_model;
    Tell m_tell;
};

} // namespace ledterm
