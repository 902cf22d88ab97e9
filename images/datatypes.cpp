// Any picture Qt's image readers know, palette pictures included, as 8-bit RGB pixels.
#include "images.h"

#include "base/error.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt refuses pictures beyond an allocation limit of its own (128 MB unless set); it is set so
// that the largest picture allowed fits at 4 bytes a pixel, the most Qt uses for 8-bit colour.
constexpr int kAllocationLimitMiB = int(kMaxPicturePixels * 4 / (1024 * 1024));

// Rows converted at a time from a picture Qt allocated itself into the packed buffer, so
// that the conversion needs no second picture of the full size.
constexpr int kStripRows = 64;

// The whole file, or nothing. Only a regular file is read: a FIFO or a device could block or
// never end.
QByteArray read_file(const char* path)
{
    FILE* stream = open_regular_file(path);
    if (!stream)
        return {};
    QFile file;
    if (!file.open(stream, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        fclose(stream);
        return {};
    }
    return file.readAll();
}

// Bytes a pixel of the formats that are decoded straight into the packed buffer (which then
// becomes the result in place), or 0 for the others.
int bytes_in_place(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
        return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return 4;
    case QImage::Format_Grayscale8:
    case QImage::Format_Indexed8:
        return 1;
    default:
        return 0;
    }
}

// Turns count pixels of the given format at the start of buffer into packed red, green,
// blue, in place: 4-byte pixels front to back, 1-byte ones back to front, so that no pixel is
// overwritten before it is read. The colour channels are taken as they are, alpha dropped, as
// Qt's own conversion does.
void pack_in_place(unsigned char* buffer, size_t count, QImage::Format format, const QList<QRgb>& table)
{
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        for (size_t i = 0; i < count; ++i) {
            QRgb pixel;
            memcpy(&pixel, buffer + i * 4, 4);
            buffer[i * 3] = uint8_t(qRed(pixel));
            buffer[i * 3 + 1] = uint8_t(qGreen(pixel));
            buffer[i * 3 + 2] = uint8_t(qBlue(pixel));
        }
    } else if (format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8) {
        const bool grey = format == QImage::Format_Grayscale8;
        for (size_t i = count; i-- > 0;) {
            const unsigned char value = buffer[i];
            QRgb colour = qRgb(value, value, value);
            if (!grey)
                colour = value < table.size() ? table[value] : qRgb(0, 0, 0);
            buffer[i * 3] = uint8_t(qRed(colour));
            buffer[i * 3 + 1] = uint8_t(qGreen(colour));
            buffer[i * 3 + 2] = uint8_t(qBlue(colour));
        }
    }
}

// Copies a picture Qt allocated itself into a new packed buffer, a strip of rows at a time.
unsigned char* pack_copy(const QImage& picture)
{
    const int width = picture.width(), height = picture.height();
    const size_t row_bytes = size_t(width) * 3;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(row_bytes * size_t(height)));
    if (!pixels) {
        Error("Can't allocate buffer\n");
        return nullptr;
    }
    for (int y = 0; y < height; y += kStripRows) {
        const int rows = height - y < kStripRows ? height - y : kStripRows;
        QImage strip(picture.constScanLine(y), width, rows, picture.bytesPerLine(), picture.format());
        strip.setColorTable(picture.colorTable());
        const QImage rgb = strip.convertToFormat(QImage::Format_RGB888);
        if (rgb.width() != width || rgb.height() != rows) {
            free(pixels);
            Error("Error in datatype\n");
            return nullptr;
        }
        for (int r = 0; r < rows; ++r)
            memcpy(pixels + row_bytes * size_t(y + r), rgb.constScanLine(r), row_bytes);
    }
    return pixels;
}

// Decodes the file's first picture into a new packed buffer and releases the file's bytes as
// soon as the decoder is done with them. Pictures beyond the pixel limit are refused before
// Qt allocates them.
unsigned char* decode(QByteArray& data, int* width, int* height, bool* refused)
{
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    const QSize size = reader.size();
    if (size.isValid() && uint64_t(size.width()) * uint64_t(size.height()) > kMaxPicturePixels) {
        printf("Picture %dx%d is too large!\n", size.width(), size.height());
        *refused = true;
        return nullptr;
    }
    // Qt's readers decode into a picture of the right size and format that they are given.
    // Given one over a cleared buffer of ours, the pixels a file leaves unset (a run-length BMP
    // may skip some) are the first palette entry or black, not whatever the memory held; and
    // in the common formats that buffer becomes the result without a second picture.
    const QImage::Format format = reader.imageFormat();
    const bool announced = size.isValid() && !size.isEmpty() && format != QImage::Format_Invalid;
    const int bytes = announced ? bytes_in_place(format) : 0;
    const size_t count = announced ? size_t(size.width()) * size_t(size.height()) : 0;
    unsigned char* own = bytes ? static_cast<unsigned char*>(calloc(count, bytes > 3 ? bytes : 3)) : nullptr;
    QImage picture;
    if (own)
        picture = QImage(own, size.width(), size.height(), qsizetype(size.width()) * bytes, format);
    else if (announced)
        picture = QImage(size, format);
    if (!own && !picture.isNull())
        picture.fill(0);
    const bool read = reader.read(&picture);
    device.close();
    data = QByteArray();
    if (!read || picture.isNull()) {
        free(own);
        return nullptr;
    }
    *width = picture.width();
    *height = picture.height();
    if (own && picture.constBits() == own && picture.size() == size && picture.format() == format) {
        const QList<QRgb> table = picture.colorTable();
        picture = QImage();
        pack_in_place(own, count, format, table);
        if (bytes > 3)
            if (void* smaller = realloc(own, count * 3))
                own = static_cast<unsigned char*>(smaller);
        return own;
    }
    // The reader made a picture of its own.
    free(own);
    return pack_copy(picture);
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
    int picture_width = 0, picture_height = 0;
    unsigned char* pixels = decode(data, &picture_width, &picture_height, refused);
    if (!pixels)
        return 1;
    *buffer = pixels;
    *width = picture_width;
    *height = picture_height;
    d = 3;
    return 0;
}
