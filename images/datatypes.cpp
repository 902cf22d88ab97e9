// Any picture Qt's image readers know, palette pictures included, as 8-bit RGB pixels.
#include "images.h"

#include "base/error.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Qt refuses pictures beyond an allocation limit of its own (128 MB unless set); it is set so
// that the largest picture allowed fits at 4 bytes a pixel, the most Qt uses for 8-bit colour.
constexpr int kAllocationLimitMiB = int(kMaxPicturePixels * 4 / (1024 * 1024));

// Rows converted at a time from Qt's picture into the packed buffer, so that the conversion
// needs no second picture of the full size.
constexpr int kStripRows = 64;

// The whole file, or nothing. Only a regular file is read: a FIFO or a device could block or
// never end.
QByteArray read_file(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Decodes the file's first picture. Pictures beyond the pixel limit are refused before Qt
// allocates them.
QImage decode(QByteArray& data, bool* refused)
{
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    const QSize size = reader.size();
    if (size.isValid() && uint64_t(size.width()) * uint64_t(size.height()) > kMaxPicturePixels) {
        printf("Picture %dx%d is too large!\n", size.width(), size.height());
        *refused = true;
        return {};
    }
    // Qt's readers decode into a picture of the right size and format that they are given:
    // started cleared, the pixels a file leaves unset (a run-length BMP may skip some) are the
    // first palette entry or black, not whatever the memory held.
    QImage picture;
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && !size.isEmpty() && format != QImage::Format_Invalid) {
        picture = QImage(size, format);
        if (!picture.isNull())
            picture.fill(0);
    }
    if (!reader.read(&picture))
        return {};
    return picture;
}

}  // namespace

int LoadDTPictureTRUE24(const char* path, unsigned char** buffer, int32_t* width, int32_t* height, bool* refused)
{
    bool refused_here = false;
    if (!refused)
        refused = &refused_here;
    *refused = false;

    QByteArray data = read_file(path);
    if (data.isEmpty())
        return 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // A JPEG the JPEG layer refuses would cost Qt's reader as much.
    if (!jpeg_data_within_limits(bytes, size_t(data.size()))) {
        *refused = true;
        return 1;
    }
    if (!picture_data_complete(bytes, size_t(data.size()))) {
        printf("Picture file is cut short!\n");
        return 1;
    }
    const QImage picture = decode(data, refused);
    data = QByteArray();  // released before the pixels are copied
    if (picture.isNull())
        return 1;
    if (picture.width() <= 0 || picture.height() <= 0) {
        Error("Error in datatype\n");
        return 1;
    }

    const int picture_width = picture.width(), picture_height = picture.height();
    const size_t row_bytes = size_t(picture_width) * 3;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(row_bytes * size_t(picture_height)));
    if (!pixels) {
        Error("Can't allocate buffer\n");
        return 1;
    }
    // Palette, grey and alpha pictures all become 3 bytes of red, green, blue per pixel; QImage
    // rows are padded to 4 bytes, the buffer's are not.
    for (int y = 0; y < picture_height; y += kStripRows) {
        const int rows = picture_height - y < kStripRows ? picture_height - y : kStripRows;
        QImage strip(picture.constScanLine(y), picture_width, rows, picture.bytesPerLine(), picture.format());
        strip.setColorTable(picture.colorTable());
        const QImage rgb = strip.convertToFormat(QImage::Format_RGB888);
        if (rgb.width() != picture_width || rgb.height() != rows) {
            free(pixels);
            Error("Error in datatype\n");
            return 1;
        }
        for (int r = 0; r < rows; ++r)
            memcpy(pixels + row_bytes * size_t(y + r), rgb.constScanLine(r), row_bytes);
    }

    *buffer = pixels;
    *width = picture_width;
    *height = picture_height;
    d = 3;
    return 0;
}
