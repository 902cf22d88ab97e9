// Any picture Qt's image readers know, palette pictures included, as 8-bit RGB pixels.
#include "images.h"

#include "base/error.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdlib>
#include <cstring>

int LoadDTPictureTRUE24(const char* path, unsigned char** buffer, int32_t* width, int32_t* height)
{
    QImageReader reader(QString::fromLocal8Bit(path));
    // Recognised by content, as the system's decoders do, whatever the file's name says.
    reader.setDecideFormatFromContent(true);
    QImage picture;
    if (!reader.read(&picture))
        return 1;

    // Palette, grey and alpha pictures all become 3 bytes of red, green, blue per pixel.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (picture.isNull() || rgb.isNull() || rgb.size() != picture.size() || rgb.width() <= 0 ||
        rgb.height() <= 0) {
        Error("Error in datatype\n");
        return 1;
    }

    const size_t row_bytes = size_t(rgb.width()) * 3;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(row_bytes * size_t(rgb.height())));
    if (!pixels) {
        Error("Can't allocate buffer\n");
        return 1;
    }
    // QImage rows are padded to 4 bytes; the buffer's are not.
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(pixels + row_bytes * y, rgb.constScanLine(y), row_bytes);

    *buffer = pixels;
    *width = rgb.width();
    *height = rgb.height();
    d = 3;
    return 0;
}
