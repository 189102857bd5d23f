#include "platform/ui/PngFile.h"

#include <QSaveFile>
#include <QString>

namespace vantrel {

bool writePngFile(const QImage& image, const std::string& path) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace vantrel
