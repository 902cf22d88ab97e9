// Uploading a picture into a texture object: the one GL step both programs share.
#include <GL/gl.h>

#include "images.h"

static uint64_t uploads = 0;

uint64_t texture_uploads()
{
    return uploads;
}

void upload_texture(int slot, const unsigned char* pixels, int width, int height, int bytes_per_pixel)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(slot));
    // Rows are packed without padding, whatever their width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (bytes_per_pixel == 4)
        glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    ++uploads;
}
