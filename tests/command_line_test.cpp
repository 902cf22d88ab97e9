// polyskin's command line run as processes: --help, --version, an unknown option, a bare
// path, the options of X, Qt and GLUT; and an installed copy started from another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "x11_program.h"

using namespace x11_program;

namespace {

const fs::path kPolyskin = POLYSKIN_PATH;
const fs::path kBuildDir = POLYSKIN_BUILD_DIR;
const char kTitle[] = "Polyskin MOS 0.85 Oct 18 2003 ";
const char kConfig[] = "10 10 264 281\n636 540\n0\n0\n/tmp\n/tmp\n";

// A program folder of its own: polyskin, its start files and a configuration.
struct ProgramDir {
    TempDir dir{"command_line_test"};
    fs::path exe;
    ProgramDir()
    {
        exe = dir.path / "polyskin";
        fs::copy_file(kPolyskin, exe);
        for (const char* name : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(kPolyskin.parent_path() / name, dir.path / name);
        std::ofstream(dir.path / "default.cfg") << kConfig;
    }
};

TEST(CommandLine, HelpVersionAndUnknownOptionsEndAtOnceWithoutAWindow)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* in_output;
        const char* in_errors;
    } cases[] = {
        {{"--help"}, 0, "usage: polyskin", ""},
        {{"-h"}, 0, "usage: polyskin", ""},
        {{"--version"}, 0, "polyskin 1.", ""},
        {{"FILE", "sample.lwo", "--version"}, 0, "polyskin 1.", ""},
        {{"--bogus"}, 2, "", "unknown option --bogus"},
        {{"-x", "sample.lwo"}, 2, "", "usage: polyskin"},
        {{"-geometry", "big", "sample.lwo"}, 2, "", "-geometry wants WIDTHxHEIGHT+X+Y, not \"big\""},
    };
    ProgramDir d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // No display: anything that tried to open a window would fail with -1 instead.
        Program p(d.exe, d.dir.path, c.args, false);
        EXPECT_EQ(p.exit_status(), c.status);
        EXPECT_NE(p.output().find(c.in_output), std::string::npos) << p.output();
        EXPECT_NE(p.errors().find(c.in_errors), std::string::npos) << p.errors();
    }
    // Nothing was read or written.
    EXPECT_EQ(read_file(d.dir.path / "default.cfg"), kConfig);
}

TEST(CommandLine, ObjviewerAnswersHelpAndVersionWithoutADisplay)
{
    const fs::path objviewer = kBuildDir / "viewer" / "objviewer";
    TempDir dir("command_line_test");
    for (const char* option : {"--help", "--version"}) {
        Program p(objviewer, dir.path, {option}, false);
        EXPECT_EQ(p.exit_status(), 0) << option;
        EXPECT_NE(p.output().find("objviewer"), std::string::npos) << p.output();
    }
}

TEST(CommandLine, OptionsOfXQtAndGlutWorkAndABarePathIsTheObject)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-geometry", "700x500+5+5", "FILE", "sample.lwo"},
        {"-style", "Fusion", "sample.lwo"},
        {"--style=Fusion", "sample.lwo"},
        {"-reverse", "sample.lwo"},
        {"-platform", "xcb", "sample.lwo"},
        {"sample.lwo"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        ProgramDir d;
        Program p(d.exe, d.dir.path, args);
        ASSERT_NE(p.window(kTitle), "");
        // The object shows: the sample cube covers a good part of the view.
        const Shot s = p.shot_when("option", [](const Shot& s) { return s.lit() > 20000; });
        EXPECT_GT(s.lit(), 20000);
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << p.errors();
    }
}

TEST(CommandLine, InstalledCopyFindsItsPicturesAndKeepsItsConfigurationWithTheUser)
{
    TempDir prefix("polyskin_install");
    const std::string install = "cmake --install " + kBuildDir.string() + " --prefix " + prefix.path.string() +
                                " > " + (prefix.path / "install.log").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << read_file(prefix.path / "install.log");
    const fs::path bin = prefix.path / "bin";
    const fs::path share = prefix.path / "share" / "polyskin";
    for (const char* name : {"polyskin", "objviewer", "polyskin-batch"})
        EXPECT_TRUE(fs::exists(bin / name)) << name;
    for (const char* name : {"data.dat", "data2.dat", "sample.lwo", "test.ras"})
        EXPECT_TRUE(fs::exists(share / name)) << name;
    EXPECT_TRUE(fs::exists(prefix.path / "share" / "applications" / "polyskin.desktop"));
    EXPECT_TRUE(fs::exists(prefix.path / "share" / "icons" / "hicolor" / "scalable" / "apps" / "polyskin.svg"));

    TempDir elsewhere("polyskin_elsewhere");
    const fs::path config = elsewhere.path / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config / "polyskin");
    std::ofstream(config / "polyskin" / "default.cfg") << kConfig;
    {
        Program p(bin / "polyskin", elsewhere.path, {(share / "sample.lwo").string()});
        ASSERT_NE(p.window(kTitle), "");
        // The start picture was found: the cube wears the checker, not a white face.
        const Shot s = p.shot_when("installed", [](const Shot& s) { return s.lit() > 20000; });
        EXPECT_GT(s.lit(), 20000);
        p.keys("Escape");
        EXPECT_EQ(p.exit_status(), 0) << p.errors();
        EXPECT_EQ(p.output().find("Cannot open texture"), std::string::npos) << p.output();
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::exists(config / "polyskin" / "default.cfg"));
    EXPECT_FALSE(fs::exists(bin / "default.cfg"));
    EXPECT_FALSE(fs::exists(elsewhere.path / "default.cfg"));
}

}  // namespace
