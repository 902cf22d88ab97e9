// polyskin's command line.
#include "command_line.h"

#include <cstring>

#include "app.h"

#ifndef POLYSKIN_VERSION
// Stands in when the build defines no version; version_text appends it to a std::string, so a
// definition must be a string.
#define POLYSKIN_VERSION "0"
#endif

namespace {

// The options that Qt's X11 platform, Qt itself and GLUT take from the command line; each
// is followed by a value or not. They are removed from argv by Qt, or read by glutInit.
struct PassedOption {
    const char* name;
    bool takes_value;
};
// Names are stored with one dash, as passed_option compares them. An option missing here ends up
// in unknown, and main then returns 2; a wrong takes_value would let the option's value be read as
// an argument of its own.
const PassedOption passed_options[] = {
    {"-platform", true},   {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},     {"-qwindowgeometry", true},    {"-qwindowicon", true},
    {"-qwindowtitle", true}, {"-style", true},            {"-stylesheet", true},
    {"-session", true},    {"-display", true},            {"-geometry", true},
    {"-title", true},      {"-name", true},               {"-visual", true},
    {"-reverse", false},   {"-widgetcount", false},       {"-sync", false},
    {"-direct", false},    {"-indirect", false},          {"-iconic", false},
    {"-gldebug", false},   {"-nograb", false},            {"-dograb", false},
};

// The options that give the 3D view's geometry.
bool is_view_geometry(const PassedOption* o)
{
    // Accepts null, so a passed_option result can be handed over unchecked.
    return o && (strcmp(o->name, "-geometry") == 0 || strcmp(o->name, "-qwindowgeometry") == 0);
}

// The option arg names, or null. Qt takes its options with one dash or two, and a value
// also as "-style=Fusion"; inline_value tells that the value came with it.
const PassedOption* passed_option(const char* arg, bool& inline_value)
{
    // "--style=Fusion" is compared from its second dash: name is "-style=Fusion" and length is 6.
    const char* name = strncmp(arg, "--", 2) == 0 ? arg + 1 : arg;
    const char* equals = strchr(name, '=');
    const size_t length = equals ? size_t(equals - name) : strlen(name);
    inline_value = equals != nullptr;
    // Equal length makes the match exact, not a prefix match. A flag that takes no value matches
    // nothing when written with "=", so "-sync=1" is unknown.
    for (const PassedOption& o : passed_options)
        if (strlen(o.name) == length && strncmp(name, o.name, length) == 0 && (o.takes_value || !equals))
            return &o;
    return nullptr;
}

}  // namespace

// The header's extern declaration gives this const array external linkage, which main needs.
const char usage_line[] = "usage: polyskin [--help] [--version] [X, Qt and GLUT options] [FILE object | object]";

CommandLine parse_command_line(int argc, char** argv)
{
    CommandLine line;
    const int file_arg = scan_command_line(argc, argv);
    int object_arg = file_arg;
    bool inline_value = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "FILE") == 0) {
            // Steps over the path, so one that starts with a dash is not read as an option.
            ++i;
        } else if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            line.help = true;
        } else if (strcmp(arg, "--version") == 0) {
            line.version = true;
        } else if (const PassedOption* o = passed_option(arg, inline_value)) {
            if (is_view_geometry(o))
                line.view_geometry = inline_value ? strchr(arg, '=') + 1 : (i + 1 < argc ? argv[i + 1] : "");
            // Without this step the value could be taken for an unknown option or the object.
            if (o->takes_value && !inline_value)
                ++i;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            if (line.unknown.empty())
                line.unknown = arg;
        } else if (i == argc - 1) {
            // A bare word counts only in last place: "FILE a b" gives b, while "a -sync" names no
            // object.
            object_arg = i;
        }
    }
    if (object_arg > 0)
        line.object_path = argv[object_arg];
    return line;
}

void take_out_view_geometry(int& argc, char** argv)
{
    // Compacts argv in place: kept never passes i, so no entry is overwritten before it is read.
    // "polyskin -geometry 300x200 a" goes from argc 4 to 2.
    int kept = 1;
    bool inline_value = false;
    for (int i = 1; i < argc; ++i) {
        // The pair is copied whole, so a path spelled like a geometry option survives.
        if (strcmp(argv[i], "FILE") == 0 && i + 1 < argc) {
            argv[kept++] = argv[i++];
            argv[kept++] = argv[i];
            continue;
        }
        if (is_view_geometry(passed_option(argv[i], inline_value))) {
            if (!inline_value)
                ++i;
            continue;
        }
        argv[kept++] = argv[i];
    }
    // Keeps argv[argc] null, as C programs expect of the array.
    argv[kept] = nullptr;
    argc = kept;
}

std::string help_text()
{
    return std::string(usage_line) +
           "\n\n"
           "Puts texture coordinates on triangle meshes: shows the object in a 3D view with its\n"
           "texture, a texture window for picking corners and a control panel.\n\n"
           "  FILE object, object   load the object at start (LightWave LWOB or LWO2, MOBJ, and\n"
           "                        the formats the object loader knows)\n"
           "  --help                print this text and end\n"
           "  --version             print the version and end\n"
           "  -geometry WxH+X+Y     the 3D view's size and place (either part alone; -X, -Y\n"
           "                        from the screen's right and bottom edges)\n"
           "  -display, -style, -platform, -reverse, ...\n"
           "                        options of the X server, Qt and GLUT\n\n"
           "The start pictures, the sample object and default.cfg are looked for beside the\n"
           "executable; an installed copy reads its pictures from share/polyskin and keeps\n"
           "default.cfg in $XDG_CONFIG_HOME/polyskin.\n";
}

std::string version_text()
{
    // Starting from a std::string is what lets + join the literals.
    return std::string("polyskin ") + POLYSKIN_VERSION + " ($VER: Polyskin 10.07.2003)\n";
}
