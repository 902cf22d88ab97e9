// The three texture slots of the 3D view: a picture file of any supported kind is read and
// uploaded into the texture object whose name is the slot number.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "images.h"
#include "base/error.h"
#include "base/stdout_tee.h"

static TexturePreview preview = nullptr;

void set_texture_preview(TexturePreview show)
{
    preview = show;
}

// The user sees what the texture load printed, with the file and the reason as the detail.
static void report_texture_not_opened(const char* path, const std::string& reason)
{
    char text[1100];
    snprintf(text, sizeof text, "Cannot open texture %s!", path);
    Error(text, std::string("File: ") + path + "\n" + reason);
}

static void report_unknown_texture(const char* path, const std::string& said)
{
    std::string why = said;
    const std::string own = "Unknown texture format!\n";
    if (why.size() >= own.size() && why.compare(why.size() - own.size(), own.size(), own) == 0)
        why.erase(why.size() - own.size());
    if (why.empty())
        why = "No picture reader takes the file.";
    Error("Unknown texture format!", std::string("File: ") + path + "\n" + why);
}

int load_texture_slots(const char* path, const int* slot_list, int count)
{
    FILE* f = open_regular_file(path);
    if (!f) {
        const std::string reason = errno == EINVAL ? "This is not a regular file." : strerror(errno);
        printf("Cannot open texture %s!\n", path);
        report_texture_not_opened(path, reason);
        return 0;
    }
    fclose(f);

    // What the readers print about the picture is kept for the message, and still printed.
    StdoutTee said;
    unsigned char* pixels = read_texture_picture(path);
    if (!pixels || w <= 0 || h <= 0 || (d != 3 && d != 4)) {
        free(pixels);
        printf("Unknown texture format!\n");
        report_unknown_texture(path, said.text());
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
