#pragma once

#include "pattern/gridmodel.h"
#include "show/orientationsetting.h"

#include <QString>

#include <functional>

namespace ledterm {

// The grid through the clipboard: "Kopírovat jako" puts the pattern there in one of its
// forms and says so, "Vložit" reads one back, in any of them, and says why when it cannot.
// A 64-bit number holds the bytes a module wired as orientation says takes: it is turned back.
class GridClipboard {
public:
    using Tell = std::function<void(const QString &message)>;
    // tell says what failed, told what was done.
    GridClipboard(GridModel &model, const OrientationSetting &orientation, Tell tell, Tell told)
        : m_model(model)
        , m_orientation(orientation)
        , m_tell(std::move(tell))
        , m_told(std::move(told))
    {
    }

    // Puts the pattern there as format gives it, and tells done.
    void copy(QString (*format)(const Pattern &), const QString &done) const;
    void paste();

private:
    GridModel &m_model;
    const OrientationSetting &m_orientation;
    Tell m_tell;
    Tell m_told;
};

} // namespace ledterm
