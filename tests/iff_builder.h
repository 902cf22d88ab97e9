// An IFF chunk writer for LightWave test files: big-endian fields, chunks and FORMs.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "mesh/mesh.h"

using Bytes = std::vector<unsigned char>;

// Appends big-endian fields to a byte string.
class Iff {
public:
    Iff& tag(const char* t)
    {
        b_.insert(b_.end(), t, t + 4);
        return *this;
    }
    Iff& u16(uint32_t v)
    {
        b_.push_back(static_cast<unsigned char>(v >> 8));
        b_.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Iff& u32(uint32_t v)
    {
        u16(v >> 16);
        return u16(v & 0xFFFF);
    }
    Iff& f32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    // A variable-length LWO2 index.
    Iff& vx(uint32_t v) { return v < 0xFF00 ? u16(v) : u32(0xFF000000u | v); }
    // A zero-terminated string padded to an even length.
    Iff& name(const char* s)
    {
        const size_t n = std::strlen(s) + 1;
        b_.insert(b_.end(), s, s + n);
        if (n & 1)
            b_.push_back(0);
        return *this;
    }
    Iff& raw(const Bytes& more)
    {
        b_.insert(b_.end(), more.begin(), more.end());
        return *this;
    }
    Iff& point(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    const Bytes& bytes() const { return b_; }
    operator Bytes() const { return b_; }

private:
    Bytes b_;
};

// A chunk: tag, 32-bit size of the body, body (padded to an even length).
inline Bytes chunk(const char* tag, const Bytes& body)
{
    Iff c;
    c.tag(tag).u32(static_cast<uint32_t>(body.size())).raw(body);
    Bytes out = c;
    if (body.size() & 1)
        out.push_back(0);
    return out;
}

// A whole file: "FORM", its size, the type and the chunks.
inline Bytes form(const char* type, std::initializer_list<Bytes> chunks)
{
    Iff body;
    body.tag(type);
    for (const Bytes& c : chunks)
        body.raw(c);
    return chunk("FORM", body);
}

// Frequently used chunk bodies.
inline Bytes pnts(std::initializer_list<Point3f> points)
{
    Iff b;
    for (const Point3f& p : points)
        b.point(p.x, p.y, p.z);
    return chunk("PNTS", b);
}

// LWO2 polygons of type FACE, each given by its point indices.
inline Bytes lwo2_face(std::initializer_list<std::vector<uint32_t>> polygons)
{
    Iff b;
    b.tag("FACE");
    for (const auto& poly : polygons) {
        b.u16(static_cast<uint32_t>(poly.size()));
        for (uint32_t i : poly)
            b.vx(i);
    }
    return chunk("POLS", b);
}

struct VmapEntry {
    uint32_t point;
    float u, v;
};
inline Bytes vmap(const char* type, const char* name, std::initializer_list<VmapEntry> entries)
{
    Iff b;
    b.tag(type).u16(2).name(name);
    for (const VmapEntry& e : entries)
        b.vx(e.point).f32(e.u).f32(e.v);
    return chunk("VMAP", b);
}

struct VmadEntry {
    uint32_t point, polygon;
    float u, v;
};
inline Bytes vmad(const char* type, const char* name, std::initializer_list<VmadEntry> entries)
{
    Iff b;
    b.tag(type).u16(2).name(name);
    for (const VmadEntry& e : entries)
        b.vx(e.point).vx(e.polygon).f32(e.u).f32(e.v);
    return chunk("VMAD", b);
}

// The file with two bytes more at the end of its FORM, so that its chunks no longer add up
// to the FORM's size: the readers then scan it for tags.
inline Bytes damaged(Bytes file)
{
    file.push_back(0);
    file.push_back(0);
    const uint32_t size = static_cast<uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    return file;
}

// The file without its last four bytes, its FORM size unchanged.
inline Bytes cut_short(Bytes file)
{
    file.resize(file.size() - 4);
    return file;
}
