#pragma once

#include "pattern/gridmodel.h"
#include "show/orientationsetting.h"

#include <QString>

#include <functional>

namespace ledterm {

// The grid through the clipboard: "Kopírovat jako" puts the pattern there in one of its
// forms, "Vložit" reads one back, in any of them, and says why when it cannot. A 64-bit
// number holds the bytes a module wired as orientation says takes: it is turned back.
class GridClipboard {
public:
    using Tell = std::function<void(const QString &message)>;
    GridClipboard(GridModel &model, const OrientationSetting &orientation, Tell tell)
        : m_model(model), m_orientation(orientation), m_tell(std::move(tell))
    {
    }

    void copy(QString (*format)(const Pattern &)) const;
    void paste();

private:
    GridModel &m_model;
    const OrientationSetting &m_orientation;
    Tell m_tell;
};

} // namespace ledterm
