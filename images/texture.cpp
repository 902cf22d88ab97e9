// The three texture slots of the 3D view: a picture file of any supported kind is read and
// uploaded into the texture object whose name is the slot number.
#include <cstdio>
#include <cstdlib>

#include "images.h"

static int (*preview)(const char* path) = nullptr;

void set_texture_preview(int (*show)(const char* path))
{
    preview = show;
}

int TexInitPPC(const char* path, int slot)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        printf("Cannot open texture %s!\n", path);
        return 0;
    }
    fclose(f);

    PictureReader reader = PictureReader::None;
    unsigned char* pixels = read_texture_picture(path, &reader);
    if (!pixels || w <= 0 || h <= 0 || (d != 3 && d != 4)) {
        free(pixels);
        printf("Unknown texture format!\n");
        return 0;
    }
    // JPEG and decoder pictures are also shown in the texture window; a Sun Raster one is not.
    if (preview && (reader == PictureReader::Jpeg || reader == PictureReader::Decoders))
        preview(path);

    upload_texture(slot, pixels, w, h, d);
    free(pixels);
    return 1;
}
