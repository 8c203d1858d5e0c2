#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "File.hpp"
#include "TestSupport.hpp"
#include "vhost/Addon.hpp"
#include "vhost/Elements.hpp"
#include "vhost/Script.hpp"
#include "vhost/Text.hpp"

namespace {

using testsupport::HostTest;

class HostIO : public HostTest {};

TEST_F(HostIO, SpecialFoldersLieUnderTheRunRoot)
{
	IO::Location loc;
	ASSERT_EQ(IO::fileSystem.GetSpecialLocation(IO::FileSystem::CommonDocuments, &loc), NoError);
	EXPECT_EQ(vhost::PathOf(loc), RunRoot() + "/Common Documents");
	EXPECT_EQ(IO::Folder(loc).GetStatus(), NoError);
	ASSERT_EQ(IO::fileSystem.GetSpecialLocation(IO::FileSystem::DefaultImportRoot, &loc), NoError);
	EXPECT_EQ(vhost::PathOf(loc), RunRoot() + "/Documents");
}

TEST_F(HostIO, FileWriteReadAndEndOfFile)
{
	IO::Location loc = testsupport::Loc(RunRoot() + "/Temp");
	ASSERT_EQ(loc.AppendToLocal(IO::Name("æøå.txt")), NoError);
	{
		IO::File f(loc, IO::File::Create);
		ASSERT_EQ(f.Open(IO::File::WriteEmptyMode), NoError);
		ASSERT_EQ(f.WriteBin("hello", 5), NoError);
	}
	IO::File f(loc);
	UInt64 length = 0;
	ASSERT_EQ(f.GetDataLength(&length), NoError);
	EXPECT_EQ(length, 5u);
	ASSERT_EQ(f.Open(IO::File::ReadMode), NoError);
	char buf[16];
	UInt32 got = 0;
	EXPECT_EQ(f.ReadBin(buf, 16, &got), ErrEndOfFile);
	EXPECT_EQ(std::string(buf, got), "hello");
	EXPECT_EQ(IO::File(testsupport::Loc(RunRoot() + "/none")).GetStatus(), ErrFileNotFound);
}

TEST_F(HostIO, LocationNamesAreChecked)
{
	IO::Location loc = testsupport::Loc("/a/b");
	for (const char* bad : {"", ".", "..", "x/y"}) EXPECT_NE(loc.AppendToLocal(IO::Name(bad)), NoError) << bad;
	EXPECT_EQ(vhost::PathOf(loc), "/a/b");
	IO::Name last;
	ASSERT_EQ(loc.GetLastLocalName(&last), NoError);
	EXPECT_EQ(last.ToString(), GS::UniString("b"));
	ASSERT_EQ(loc.DeleteLastLocalName(), NoError);
	EXPECT_EQ(vhost::PathOf(loc), "/a");
}

TEST_F(HostIO, EnumerationIsSortedWithoutDotsAndLinksAreFiles)
{
	const std::string dir = RunRoot() + "/Documents";
	std::filesystem::create_directories(dir + "/b");
	std::filesystem::create_directories(dir + "/a");
	testsupport::WriteFile(dir + "/c.txt", "x");
	std::filesystem::create_directory_symlink(dir + "/a", dir + "/link");
	struct Seen { std::vector<std::pair<std::string, bool>> entries; } seen;
	IO::Folder folder(testsupport::Loc(dir));
	ASSERT_EQ(folder.Enumerate([](const IO::Folder&, const IO::Name& n, bool isFolder, void* user) {
		static_cast<Seen*>(user)->entries.emplace_back(vhost::ToUtf8(n.ToString()), isFolder);
		return true;
	}, &seen), NoError);
	const std::vector<std::pair<std::string, bool>> expected = {{"a", true}, {"b", true}, {"c.txt", false}, {"link", false}};
	EXPECT_EQ(seen.entries, expected);
}

TEST_F(HostIO, FaultInjectionFailsTheNamedCallOnly)
{
	const std::string path = RunRoot() + "/Temp/x.bin";
	testsupport::WriteFile(path, "abc");
	vhost::InjectFault("IO::File::Open", ErrAccessDenied, "x.bin", 1);
	IO::File f(testsupport::Loc(path));
	EXPECT_EQ(f.GetStatus(), NoError);
	EXPECT_EQ(f.Open(IO::File::ReadMode), ErrAccessDenied);
	EXPECT_EQ(f.Open(IO::File::ReadMode), NoError); // fired once only
	vhost::InjectFault("IO::Init", ErrMemoryFull);
	EXPECT_EQ(IO::Init(), ErrMemoryFull);
	vhost::ClearFaults();
	EXPECT_EQ(IO::Init(), NoError);
	EXPECT_EQ(IO::End(), NoError);
	EXPECT_NE(IO::End(), NoError); // not opened
}

// What takes a file's place: a FIFO (no one writes to it, so an open for reading that waits
// would wait for ever), a socket, and a link to a device that never ends. Answers what it made.
struct NotAFile {
	const char* name;
	bool (*make)(const std::string& path);
};
const NotAFile kNotFiles[] = {
	{"FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
	{"socket",
	 [](const std::string& path) {
		 sockaddr_un address{};
		 address.sun_family = AF_UNIX;
		 if (path.size() >= sizeof address.sun_path) return false;
		 std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
		 const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
		 const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
		 if (fd >= 0) ::close(fd);
		 return bound;
	 }},
	{"link to /dev/zero", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; }},
};

// A file's reads and writes refuse what is no regular file with an error at once, never
// blocking: also when it took the place of a file that was checked, between the check and
// the open.
TEST_F(HostIO, WhatIsNoRegularFileIsRefusedAtOnce)
{
	for (const NotAFile& kind : kNotFiles) {
		SCOPED_TRACE(kind.name);
		const std::string path = RunRoot() + "/Temp/x"; // short: a socket's path has little room
		testsupport::WriteFile(path, "a file at first");
		IO::File checked(testsupport::Loc(path));
		ASSERT_EQ(checked.GetStatus(), NoError);
		ASSERT_TRUE(std::filesystem::remove(path));
		ASSERT_TRUE(kind.make(path));
		for (const IO::File::OpenMode mode :
		     {IO::File::ReadMode, IO::File::WriteMode, IO::File::ReadWriteMode, IO::File::WriteEmptyMode, IO::File::AppendMode})
			EXPECT_EQ(checked.Open(mode), ErrNotAFile) << mode;
		EXPECT_EQ(IO::File(testsupport::Loc(path)).GetStatus(), ErrNotAFile);
		ASSERT_TRUE(std::filesystem::remove(path));
	}
}

// Calls the model-import add-on's 'LOAD' on the file at path; answers the call's code.
GSErrCode LoadModel(const std::string& path)
{
	const API_ModulID importer{vhost::kModelImportDeveloperID, vhost::kModelImportLocalID};
	GSHandle params = nullptr;
	if (const GSErrCode err = ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&params)) return err;
	API_MDCLParameter par;
	BNZeroMemory(&par, sizeof par);
	par.name = "path";
	par.type = MDCLPar_string;
	par.string_par = path.c_str();
	GSErrCode err = ACAPI_AddOnAddOnCommunication_AddMDCLParameter(params, &par);
	if (err == NoError) err = ACAPI_AddOnAddOnCommunication_Call(&importer, vhost::kModelImportLoad, 1, params, nullptr, true);
	EXPECT_EQ(ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&params), NoError);
	return err;
}

// The model-import add-on answers an error for a model that is no regular file, at once, and
// places nothing; a model file of ours beside them is imported.
TEST_F(HostIO, TheModelImportRefusesWhatIsNoRegularFile)
{
	const std::string path = RunRoot() + "/Temp/m.skp";
	for (const NotAFile& kind : kNotFiles) {
		SCOPED_TRACE(kind.name);
		ASSERT_TRUE(kind.make(path));
		EXPECT_EQ(LoadModel(path), APIERR_BADPARS);
		EXPECT_TRUE(vhost::ElementsOfType(API_ObjectID).empty());
		ASSERT_TRUE(std::filesystem::remove(path));
	}
	ASSERT_TRUE(vhost::WriteModelFile(path, 2));
	EXPECT_EQ(LoadModel(path), NoError);
	EXPECT_EQ(vhost::ElementsOfType(API_ObjectID).size(), 2u);
}

class HostMemory : public HostTest {};

TEST_F(HostMemory, HandlesAreCountedAndDoubleFreesCaught)
{
	const int before = vhost::LiveHandles();
	GSHandle h = BMAllocateHandle(12, ALLOCATE_CLEAR, 0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(BMGetHandleSize(h), 12);
	EXPECT_EQ((*h)[11], 0);
	h = BMReallocHandle(h, 40, 0, 0);
	EXPECT_EQ(BMGetHandleSize(h), 40);
	EXPECT_EQ(vhost::LiveHandles(), before + 1);
	GSHandle copy = h;
	EXPECT_EQ(BMKillHandle(&h), NoError);
	EXPECT_EQ(h, nullptr);
	EXPECT_EQ(vhost::LiveHandles(), before);
	EXPECT_EQ(BMKillHandle(&copy), ErrNilHandle);
	ASSERT_EQ(Host().memoryFaults.size(), 1u);
	Host().memoryFaults.clear(); // seen; the fixture checks for no others

	// Pointers the same way.
	GSPtr p = BMAllocatePtr(8, ALLOCATE_CLEAR, 0);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(vhost::LiveHandles(), before + 1);
	GSPtr pCopy = p;
	EXPECT_EQ(BMKillPtr(&p), NoError);
	EXPECT_EQ(p, nullptr);
	EXPECT_EQ(vhost::LiveHandles(), before);
	EXPECT_EQ(BMKillPtr(&pCopy), ErrNilHandle);
	ASSERT_EQ(Host().memoryFaults.size(), 1u);
	EXPECT_NE(Host().memoryFaults[0].find("BMKillPtr"), std::string::npos);
	Host().memoryFaults.clear();
}

// New bytes are zero only when the caller asks for it: otherwise they hold the fill a fresh
// heap block holds in the test builds, so that a reader of bytes nobody wrote is seen.
TEST_F(HostMemory, NewBytesAreClearedOnlyWhenAsked)
{
	auto all = [](const char* bytes, Int32 from, Int32 to, unsigned char value) {
		for (Int32 i = from; i < to; ++i)
			if (static_cast<unsigned char>(bytes[i]) != value) return false;
		return true;
	};
	struct Case { Int32 allocFlags, reallocFlags; unsigned char made, grown; };
	const Case cases[] = {
		{ALLOCATE_CLEAR, ALLOCATE_CLEAR, 0, 0},
		{ALLOCATE_CLEAR, 0, 0, 0xFE},
		{0, ALLOCATE_CLEAR, 0xFE, 0},
		{0, 0, 0xFE, 0xFE},
	};
	for (const Case& c : cases) {
		GSHandle h = BMAllocateHandle(6, c.allocFlags, 0);
		ASSERT_NE(h, nullptr);
		EXPECT_TRUE(all(*h, 0, 6, c.made)) << c.allocFlags;
		(*h)[0] = 'k';
		ASSERT_EQ(BMReallocHandle(h, 20, c.reallocFlags, 0), h);
		EXPECT_EQ((*h)[0], 'k');
		EXPECT_TRUE(all(*h, 1, 6, c.made)) << c.allocFlags << " " << c.reallocFlags;
		EXPECT_TRUE(all(*h, 6, 20, c.grown)) << c.allocFlags << " " << c.reallocFlags;
		EXPECT_EQ((*h)[20], 0); // a text block still ends past its last byte
		BMKillHandle(&h);
		GSPtr p = BMAllocatePtr(6, c.allocFlags, 0);
		EXPECT_TRUE(all(p, 0, 6, c.made)) << c.allocFlags;
		BMKillPtr(&p);
	}
}

class HostUndo : public HostTest {};

TEST_F(HostUndo, FailedStepIsRolledBackAndJournalled)
{
	auto addElement = [] {
		if (const GSErrCode err = vhost::CheckUndoScope()) return err;
		vhost::Current().state.elements.push_back(vhost::ElementRecord());
		return NoError;
	};
	EXPECT_EQ(addElement(), APIERR_NEEDSUNDOSCOPE);
	EXPECT_EQ(ACAPI_CallUndoableCommand("Good", addElement), NoError);
	EXPECT_EQ(ACAPI_CallUndoableCommand("Bad", [&] { addElement(); return APIERR_GENERAL; }), APIERR_GENERAL);
	EXPECT_EQ(ACAPI_CallUndoableCommand("Throws", [&]() -> GSErrCode { addElement(); throw std::runtime_error("x"); }), Error);
	EXPECT_EQ(Host().state.elements.size(), 1u);
	ASSERT_EQ(Host().undo.size(), 3u);
	EXPECT_EQ(Host().undo[0].name, "Good");
	EXPECT_FALSE(Host().undo[0].rolledBack);
	EXPECT_TRUE(Host().undo[1].rolledBack);
	EXPECT_EQ(Host().undo[1].result, APIERR_GENERAL);
	EXPECT_TRUE(Host().undo[2].rolledBack);
	EXPECT_EQ(Host().exceptions.size(), 1u);
}

TEST_F(HostUndo, StepsDoNotNest)
{
	GSErrCode inner = NoError;
	EXPECT_EQ(ACAPI_CallUndoableCommand("Outer", [&] {
		inner = ACAPI_CallUndoableCommand("Inner", [] { return NoError; });
		return NoError;
	}), NoError);
	EXPECT_EQ(inner, APIERR_NESTING);
	ASSERT_EQ(Host().undo.size(), 1u);
	EXPECT_EQ(Host().undo[0].name, "Outer");
	EXPECT_FALSE(Host().undo[0].rolledBack);
}

class HostAddon : public HostTest {};

TEST_F(HostAddon, LoadsModuleRunsMenusAndCatchesExceptions)
{
	vhost::AddonEntryPoints entries;
	void* module = nullptr;
	std::string error;
	ASSERT_TRUE(vhost::LoadAddonModule(VELMORA_BUILD_DIR "/testaddon/test_addon_module.so", entries, module, error)) << error;
	Host().languageCode = "NOR";
	ASSERT_TRUE(vhost::StartAddon(entries, error)) << error;
	EXPECT_EQ(Host().addonName, "TestAddon");
	EXPECT_EQ(Host().addonDescription, "A test add-on (NOR)");
	ASSERT_EQ(Host().menus.size(), 3u);
	EXPECT_EQ(Host().menus[1].promptResID, 111);

	EXPECT_EQ(vhost::RunMenuCommand(100), NoError);
	ASSERT_EQ(ReportTexts(), std::vector<std::string>{"hello from menu 100"});
	EXPECT_TRUE(vhost::RunIsClean());
	EXPECT_EQ(vhost::RunMenuCommand(101), Error);
	EXPECT_EQ(vhost::RunMenuCommand(102), Error);
	EXPECT_EQ(vhost::RunMenuCommand(999), APIERR_BADID);
	ASSERT_EQ(Host().exceptions.size(), 2u);
	EXPECT_EQ(Host().exceptions[0], "MenuCommandHandler: thrown by menu 101");
	EXPECT_EQ(Host().exceptions[1], "MenuCommandHandler: C string from menu 102");
	EXPECT_FALSE(vhost::RunIsClean());
	EXPECT_EQ(vhost::StopAddon(entries), NoError);
	vhost::UnloadAddonModule(module);
}

TEST_F(HostAddon, ModuleWithoutEntryPointsIsRefused)
{
	vhost::AddonEntryPoints entries;
	void* module = nullptr;
	std::string error;
	EXPECT_FALSE(vhost::LoadAddonModule(RunRoot() + "/none.so", entries, module, error));
	EXPECT_NE(error.find("cannot load"), std::string::npos);
}

// velmora-host keeps the add-on's standard output off its own: in the log with --out, nowhere
// without it, on standard output with --verbose; what the add-on left unflushed is not lost.
TEST(HostCommandLine, TheAddonsStandardOutputGoesToTheLogNowhereOrThrough)
{
	const std::string written = "initialized;menu 100 ran; through both streams; freed";
	const struct { const char* options; bool log; bool through; } cases[] = {
		{"--out '%/out'", true, false},
		{"", false, false},
		{"--verbose --out '%/out'", false, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.options);
		testsupport::TempDir dir;
		std::string options = c.options;
		for (std::size_t at; (at = options.find('%')) != std::string::npos;) options.replace(at, 1, dir.Path());
		const std::string line = testsupport::BuildProgram("velmora-host") + " --addon '" VELMORA_BUILD_DIR "/testaddon/test_addon_module.so' --home '" +
			dir.Path() + "/home' " + options + " menu 100 >'" + dir.Path() + "/stdout.txt' 2>'" + dir.Path() + "/stderr.txt'";
		EXPECT_EQ(std::system(line.c_str()), 0) << testsupport::ReadFile(dir / "stderr.txt");
		EXPECT_EQ(testsupport::ReadFile(dir / "stdout.txt"), c.through ? written : "");
		EXPECT_EQ(std::filesystem::exists(dir / "out/addon-output.log"), c.log);
		if (c.log) {
			EXPECT_EQ(testsupport::ReadFile(dir / "out/addon-output.log"), written);
		}
	}
}

TEST(HostScript, ParsesStepsAndRejectsBadLines)
{
	std::vector<vhost::ScriptStep> steps;
	std::string error;
	ASSERT_TRUE(vhost::ParseScript("dialog 32502 # settings\n\ntext 103 \"åse/\\\"Kart\\\"\"\nclick 1\n", steps, error)) << error;
	ASSERT_EQ(steps.size(), 3u);
	EXPECT_EQ(steps[1].line, 3);
	EXPECT_EQ(steps[1].args[1], "åse/\"Kart\"");
	for (const char* bad : {"jump 3\n", "click\n", "text 3 \"open\n", "listclick 1 2\n"}) {
		steps.clear();
		EXPECT_FALSE(vhost::ParseScript(bad, steps, error)) << bad;
		EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
	}
}

// A text may hold any name: \n and \t stand for a newline and a tab, \" and \\ for themselves,
// a backslash before any other character keeps it. A path a file or folder step gives must be
// UTF-8 (the add-on takes it as text): the error names its bad bytes.
TEST(HostScript, TextsEscapeAnyCharacterAndPathsMustBeUtf8)
{
	std::vector<vhost::ScriptStep> steps;
	std::string error;
	ASSERT_TRUE(vhost::ParseScript("text 3 \"a\\nb\\tc\\\"d\\\\e\\qf\\\\n\"\nfile \"/x/Kart\\n1.zip\"\n", steps, error)) << error;
	ASSERT_EQ(steps.size(), 2u);
	EXPECT_EQ(steps[0].args[1], "a\nb\tc\"d\\eqf\\n");
	EXPECT_EQ(steps[1].args[0], "/x/Kart\n1.zip");
	for (const char* verb : {"file", "folder"}) {
		SCOPED_TRACE(verb);
		steps.clear();
		EXPECT_FALSE(vhost::ParseScript(std::string("dialog 32501\n") + verb + " \"/x/lat\xE5sen.zip\"\n", steps, error));
		EXPECT_EQ(error, "line 2: the path \"/x/lat\\xe5sen.zip\" is not valid UTF-8");
	}
}

} // namespace
