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

static void show_preview(const char* path)
{
    if (preview)
        preview(path);
}

// Reads the picture with the first reader that takes it. JPEG and decoder pictures are also
// shown in the texture window; a Sun Raster one is not.
static unsigned char* read_texture(const char* path)
{
    if (unsigned char* pixels = LoadSunRasterPPC(path))
        return pixels;
    if (unsigned char* pixels = LoadPictureJPEG24(path)) {
        show_preview(path);
        return pixels;
    }
    unsigned char* pixels = nullptr;
    if (LoadDTPictureTRUE24(path, &pixels, &w, &h) == 0 && pixels) {
        show_preview(path);
        return pixels;
    }
    return nullptr;
}

int TexInitPPC(const char* path, int slot)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        printf("Cannot open texture %s!\n", path);
        return 0;
    }
    fclose(f);

    unsigned char* pixels = read_texture(path);
    if (!pixels || w <= 0 || h <= 0 || (d != 3 && d != 4)) {
        free(pixels);
        printf("Unknown texture format!\n");
        return 0;
    }

    upload_texture(slot, pixels, w, h, d);
    free(pixels);
    return 1;
}
