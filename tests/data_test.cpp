/*
 * Checks the whole-file readers against files of known content in a temporary directory. A missing
 * file and an empty one both give a null buffer and a length of 0, so only the message on standard
 * output tells them apart.
 */
#include "images/images.h"
#include "picture_files.h"

#include <cstdlib>
#include <cstring>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(WholeFile, ReadsEveryByte)
{
    TempDir dir;
    // The 0 and 0xFF bytes would cut the result short in a reader that took them for a string's
    // end or EOF.
    const Bytes content = {0, 1, 2, 3, 4, 0xFF, 6, 7, 8, 9};
    const std::string path = dir.write("ten.bin", content);
    CaptureStdout();
    unsigned char* buffer = OpenFile(path.c_str());
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer, buffer + 10), content);
    free(buffer);
    EXPECT_EQ(FileLen(path.c_str()), 10);

    long length = -1;
    buffer = OpenFile(path.c_str(), &length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 10);
    free(buffer);
}

TEST(WholeFile, MissingFileIsReportedByOpenFileOnly)
{
    TempDir dir;
    const std::string path = dir.file("missing.bin");
    CaptureStdout();
    // Starts at -1 so that the final 0 must have been written by the failing call.
    long length = -1;
    EXPECT_EQ(OpenFile(path.c_str()), nullptr);
    EXPECT_EQ(OpenFile(path.c_str(), &length), nullptr);
    EXPECT_EQ(FileLen(path.c_str()), 0);
    const std::string message = "[STD LOADER] Can't open file " + path + "!\n";
    // One message from each OpenFile call; FileLen adds none.
    EXPECT_EQ(GetCapturedStdout(), message + message);
    EXPECT_EQ(length, 0);
}

TEST(WholeFile, EmptyFileGivesNothingSilently)
{
    TempDir dir;
    const std::string path = dir.write("empty.bin", {});
    CaptureStdout();
    long length = -1;
    EXPECT_EQ(OpenFile(path.c_str()), nullptr);
    EXPECT_EQ(OpenFile(path.c_str(), &length), nullptr);
    EXPECT_EQ(FileLen(path.c_str()), 0);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(length, 0);
}

TEST(WholeFile, DirectoryGivesNothing)
{
    TempDir dir;
    const std::string path = dir.file("");
    CaptureStdout();
    EXPECT_EQ(OpenFile(path.c_str()), nullptr);
    EXPECT_EQ(FileLen(path.c_str()), 0);
    EXPECT_EQ(LoadPictureJPEG24(path.c_str()), nullptr);
    // Ends the capture and drops its text: what is printed for a directory is not checked.
    GetCapturedStdout();
}
