// The three texture slots of the 3D view: a picture file of any supported kind is read and
// uploaded into the texture object whose name is the slot number.
#include <cstdio>
#include <cstdlib>

#include "images.h"

static TexturePreview preview = nullptr;

void set_texture_preview(TexturePreview show)
{
    preview = show;
}

int load_texture_slots(const char* path, const int* slot_list, int count)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        printf("Cannot open texture %s!\n", path);
        return 0;
    }
    fclose(f);

    unsigned char* pixels = read_texture_picture(path);
    if (!pixels || w <= 0 || h <= 0 || (d != 3 && d != 4)) {
        free(pixels);
        printf("Unknown texture format!\n");
        return 0;
    }
    // The one decoded picture goes to the preview and to every slot, and is released before
    // anything else is read.
    if (preview)
        preview(pixels, w, h, d);
    for (int i = 0; i < count; ++i)
        upload_texture(slot_list[i], pixels, w, h, d);
    free(pixels);
    return 1;
}

int TexInitPPC(const char* path, int slot)
{
    return load_texture_slots(path, &slot, 1);
}
