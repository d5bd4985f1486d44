/*
 * Pulls payload resources out of a loaded module and turns them into files and text. GetResource
 * copies one resource into a GlobalAlloc block that the caller owns. GetCommand reads a
 * "PROPERTIES" resource as text through GetResource. Extract writes the four "DATALIST" payloads
 * into a new private folder under the temporary folder, loads the extraction library from that
 * folder and has it unpack the package into the target. It then deletes that folder. Each method
 * catches any exception and returns a result code instead of letting it escape; 0 means success.
 */
#include "extract/SelfExtraction.h"

#include <shlwapi.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "support/FileOperation.h"
#include "support/LastError.h"
#include "support/LogFile.h"
#include "support/PrivateFolder.h"
#include "support/SystemLibrary.h"
#include "support/TempFolder.h"
#include "support/TextBuffer.h"
#include "support/Unique.h"
#include "vk7zip/VK7Zip.h"

namespace {


// One payload: the "DATALIST" resource it comes from, the file name it gets in the extractor
// folder, and the log line written when writing it fails.
struct PayloadFile {
    const wchar_t* resourceName;
    const wchar_t* fileName;
    const wchar_t* writeFailureText;
};

// The extraction library goes last: it is loaded only once the extractor, its
// codec library and the archive it works on are all in place.
const PayloadFile kPayloadFiles[] = {
    {L"7ZIP", L"7z.exe", L"Fail to write zip command file."},
    {L"7ZIPDLL", L"7z.dll", L"Fail to write zip command file."},
    {L"PACKAGE", L"package.7z", L"Fail to write compressed package file."},
    {L"VKZIPDLL", L"VK7Zip.dll", L"Fail to write zip command file."},
};

// Logs a nonzero code under "GetResource" and passes it through, so each failure path returns in
// one line; 0 passes through unlogged.
int FailGetResource(int code) {
    if (code != 0) g_LogFile.WriteErrorLog(static_cast<DWORD>(code), L"GetResource");
    return code;
}

// Writes the same generic log line for every code it is given, then returns that code unchanged.
int FailExtract(int code) {
    g_LogFile.WriteLog(L"GPF in CSelfExtraction::Extract!!");
    return code;
}

// The steps of GetResource; `loaded` keeps the loaded resource so that the
// caller releases it on every path.
int CopyResource(const wchar_t* type, HMODULE module, const wchar_t* name, HGLOBAL* data, DWORD* size,
                 UniqueResourceData& loaded) {
    // `size` is optional; a null module, data pointer, or an empty type or name is refused before
    // any lookup.
    if (module == nullptr || TextIsEmpty(type) || TextIsEmpty(name) || data == nullptr)
        return FailGetResource(ERROR_INVALID_PARAMETER);

    const HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) {
        const int code = LastErrorOr(ERROR_RESOURCE_NAME_NOT_FOUND);
        g_LogFile.WriteLog(L"Find Resource Fail!! [%s],[%s]", type, name);
        return FailGetResource(code);
    }
    // A zero size counts as a failure, so a caller never receives an empty block.
    const DWORD resourceSize = ::SizeofResource(module, found);
    if (resourceSize == 0) {
        const int code = LastErrorOr(ERROR_INVALID_DATA);
        g_LogFile.WriteLog(L"Get Resource size Fail!!");
        return FailGetResource(code);
    }
    // The loaded handle goes into the caller's `loaded`, which releases it after this function
    // returns on any path.
    loaded.reset(::LoadResource(module, found));
    if (!loaded) {
        const int code = LastErrorOr(ERROR_INVALID_DATA);
        g_LogFile.WriteLog(L"Load Resource Fail!!");
        return FailGetResource(code);
    }
    const void* bytes = ::LockResource(loaded.get());
    if (bytes == nullptr) {
        const int code = LastErrorOr(ERROR_INVALID_DATA);
        g_LogFile.WriteLog(L"Lock Resource Fail!!");
        return FailGetResource(code);
    }
    // GMEM_ZEROINIT without GMEM_MOVEABLE gives fixed memory, whose handle is itself the pointer,
    // so the copy writes through the handle directly.
    UniqueGlobal block(::GlobalAlloc(GMEM_ZEROINIT, resourceSize));
    if (!block) {
        const int code = LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
        g_LogFile.WriteLog(L"Allocate Memory Fail!!");
        return FailGetResource(code);
    }
    memcpy(block.get(), bytes, resourceSize);
    *data = block.release();
    if (size != nullptr) *size = resourceSize;
    return 0;
}

}  // namespace

// The copy and the release sit in separate try blocks, so an exception during the copy still
// leaves the loaded resource released.
int CSelfExtraction::GetResource(const wchar_t* type, HMODULE module, const wchar_t* name, HGLOBAL* data,
                                 DWORD* size) {
    int result = 0;
    UniqueResourceData loaded;
    try {
        result = CopyResource(type, module, name, data, size, loaded);
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CSelfExtraction::GetResource!!");
    }
    try {
        loaded.reset();
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CSelfExtraction::GetResource - Release!!");
    }
    return result;
}

// The resource block is owned by `blockOwner` and freed on every return from the try block.
int CSelfExtraction::GetCommand(wchar_t* out, HMODULE module, const wchar_t* name, size_t outChars) {
    if (module == nullptr || out == nullptr) return ERROR_INVALID_PARAMETER;
    int result = 0;
    try {
        HGLOBAL block = nullptr;
        DWORD size = 0;
        result = GetResource(L"PROPERTIES", module, name, &block, &size);
        const UniqueGlobal blockOwner(block);
        // On a failure code `out` is left untouched.
        if (result != 0 || !blockOwner) return result;

        // The value may be stored without its terminating null, and an odd
        // last byte is no part of any character.
        const wchar_t* stored = static_cast<const wchar_t*>(blockOwner.get());
        // Example: a 9-byte resource holding "ABCD" with no null gives 9 / 2 = 4 characters to
        // scan, so the value is "ABCD". A resource holding "AB", a null and more text gives "AB".
        const std::wstring value(stored, wcsnlen(stored, size / sizeof(wchar_t)));
        g_LogFile.WriteLog(L"Get Properties [%s]: [%s] [%d]", name, value.c_str(), static_cast<int>(size));
        TextCopy(out, outChars, value.c_str());
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CSelfExtraction::GetCommand!!");
    }
    return result;
}

// On success `out` receives the name chosen from "7zipTemp"; it must hold kPathChars characters.
// On failure `out` is left as it was.
int CSelfExtraction::GetDirectoryPath(wchar_t* out) {
    try {
        g_LogFile.WriteLog(L"=========================== [Get Required Directory Paths] ===========================");
        wchar_t name[kPathChars] = {};
        const int result = ChooseTempFolderName(L"7zipTemp", name);
        if (result == 0) TextCopy(out, kPathChars, name);
        g_LogFile.WriteLog(L"Temparary Directory Path : [%s]", name);
        return result;
    } catch (...) {
        return 1;
    }
}

// The first payload is read before any folder exists, so a module without it ends the run without
// touching the disk.
int CSelfExtraction::Extract(HMODULE module, const wchar_t* target) {
    int result = 0;
    try {
        if (module == nullptr || TextIsEmpty(target)) return FailExtract(ERROR_INVALID_PARAMETER);

        g_LogFile.WriteLog(L"\r\n ===== Extract files to [%s] ================", target);

        HGLOBAL firstBlock = nullptr;
        DWORD firstSize = 0;
        // Its size is kept in `firstSize`, because the loop's first pass writes this block instead
        // of reading the resource again.
        result = GetResource(L"DATALIST", module, kPayloadFiles[0].resourceName, &firstBlock, &firstSize);
        UniqueGlobal pendingBlock(firstBlock);
        if (result != 0) return result;

        wchar_t extractorFolder[kPathChars] = {};
        result = GetDirectoryPath(extractorFolder);
        if (result != 0) return result;

        // The folder must be new: files planted in a folder made beforehand
        // under this predictable name would be loaded and run from it.
        wchar_t chosenFolder[kPathChars] = {};
        TextCopy(chosenFolder, extractorFolder);
        // CreatePrivateFolder may write a different path back into `extractorFolder`. The copy in
        // `chosenFolder` lets such a change be noticed and logged.
        result = CreatePrivateFolder(extractorFolder, kPathChars);
        if (result != 0) {
            g_LogFile.WriteErrorLog(static_cast<DWORD>(result), L"Create Directory Fail!! [%s]", extractorFolder);
            return result;
        }
        if (wcscmp(chosenFolder, extractorFolder) != 0)
            g_LogFile.WriteLog(L"Temparary Directory Path : [%s]", extractorFolder);

        wchar_t paths[4][kPathChars] = {};
        // Each pass holds exactly one payload in `pendingBlock`. The output file and the block are
        // released at the end of the pass, so only one payload is in memory at a time.
        for (size_t i = 0; i < 4; ++i) {
            const PayloadFile& file = kPayloadFiles[i];
            DWORD size = firstSize;
            if (i > 0) {
                HGLOBAL block = nullptr;
                result = GetResource(L"DATALIST", module, file.resourceName, &block, &size);
                pendingBlock.reset(block);
                if (result != 0) return result;
            }

            TextFormat(paths[i], L"%s\\%s", extractorFolder, file.fileName);
            // Any file already at that path is removed first; CREATE_ALWAYS with no sharing then
            // creates the file afresh.
            if (::PathFileExistsW(paths[i])) CFileOperation::DeletePath(paths[i]);

            g_LogFile.WriteLog(L"Create File [%s]", paths[i]);
            UniqueHandle output(::CreateFileW(paths[i], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!output) {
                result = LastErrorOr(ERROR_CANNOT_MAKE);
                g_LogFile.WriteLog(L"Create File Fail!! [%s]", paths[i]);
                return FailExtract(result);
            }
            DWORD written = 0;
            // A short write counts as a failure just like a false return.
            if (!::WriteFile(output.get(), pendingBlock.get(), size, &written, nullptr) || written != size) {
                result = LastErrorOr(ERROR_WRITE_FAULT);
                g_LogFile.WriteLog(file.writeFailureText);
                return FailExtract(result);
            }
            output.reset();
            pendingBlock.reset();
        }
        // These indexes follow the order of kPayloadFiles: 0 is the extractor, 2 the package, and
        // 3 the extraction library.
        const wchar_t* const extractorPath = paths[0];
        const wchar_t* const packagePath = paths[2];
        const wchar_t* const libraryPath = paths[3];

        {
            VK7ZipExtractFunction extractFunction = nullptr;
            // The library is loaded by its full path in the new folder. Its handle lives only in
            // this block, so it is unloaded before the folder is deleted below.
            UniqueModule library(::LoadLibraryW(libraryPath));
            if (library) {
                extractFunction = GetLibraryFunction<VK7ZipExtractFunction>(library.get(), "VK7Zip_Extract");
                // A missing export sets `result` and leaves `extractFunction` null, so no
                // extraction runs and that code is returned.
                if (extractFunction == nullptr) result = LastErrorOr(ERROR_PROC_NOT_FOUND);
                g_LogFile.WriteLog(L"Load [%s] DLL successed!!!", libraryPath);
            } else {
                result = LastErrorOr(ERROR_DLL_NOT_FOUND);
                g_LogFile.WriteLog(L"Load [%s] DLL fail!!", libraryPath);
            }

            wchar_t parameters[kPathChars] = {};
            // Example: package "C:\T\x\package.7z" and target "D:\Out" give x -t7z
            // "C:\T\x\package.7z" -o"D:\Out" -aoa. Here -aoa makes 7-Zip overwrite existing files
            // without asking.
            const bool parametersWhole =
                TextFormat(parameters, L"x -t7z \"%s\" -o\"%s\" -aoa", packagePath, target);
            g_LogFile.WriteLog(L"Extract Command : [%s]", extractorPath);
            g_LogFile.WriteLog(L"Extract Parameter : [%s]", parameters);

            // A parameter text cut short would name another output folder.
            if (extractFunction != nullptr)
                result = parametersWhole ? extractFunction(extractorPath, parameters) : ERROR_FILENAME_EXCED_RANGE;
        }

        // The extractor folder is removed whether or not the extraction succeeded; `result` still
        // holds the extraction's code.
        CFileOperation::DeletePath(extractorFolder);
        return result;
    } catch (...) {
        g_LogFile.WriteLog(L"GPF in CSelfExtraction::Extract!!");
        return result;
    }
}
