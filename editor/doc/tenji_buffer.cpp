#include "editor/doc/tenji_buffer.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "editor/doc/buffer_lines.h"
#include "editor/doc/text_converter.h"
#include "platform/core/sjis.h"

namespace {

// Stands in for the string converter when none was given and none can be
// made: the display strings then show the text as stored.
class NullTextConverter : public TenjiTextConverter {
public:
    bool KanaToBraille(std::string_view, std::string*) override { return false; }
    void BeginCellToKana(bool) override {}
    std::string CellToKana(BYTE) override { return {}; }
    void EndCellToKana() override {}
};

// All 74 bytes zero, as a document without a format holds it.
void ClearPageFormat(PageFormatBlock& format) {
    const BYTE zero[kPageFormatSize] = {};
    format.Read(zero);
}

// A buffer attached without a converter makes its own from the program
// folder's tables, and fails when they cannot be loaded.
CTenjiBuffer::ConverterFactory g_converterFactory = CTextConverter::Create;

}  // namespace

namespace {

std::mutex g_realPathsMutex;
std::map<std::string, std::string>& RealPaths() {
    static auto* paths = new std::map<std::string, std::string>;
    return *paths;
}

}  // namespace

std::string FileSystemPath(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(g_realPathsMutex);
        auto it = RealPaths().find(path);
        if (it != RealPaths().end()) return it->second;
    }
    auto utf8 = plat::Cp932ToUtf8(path);
    return utf8 ? *utf8 : path;
}

void SetFileSystemPath(const std::string& path, const std::string& fsPath) {
    std::lock_guard<std::mutex> lock(g_realPathsMutex);
    RealPaths()[path] = fsPath;
}

void CTenjiBuffer::SetConverterFactory(ConverterFactory factory) {
    g_converterFactory = factory ? factory : CTextConverter::Create;
}

TenjiTextConverter* CTenjiBuffer::MakePlainConverter() { return new (std::nothrow) NullTextConverter; }

CTenjiBuffer::CTenjiBuffer() {
    Init();
    m_nFirstCell = 0;
    m_nViewRows = 0;
    m_nCursorRow = 0;
    m_pViewTop = nullptr;
    m_nRenumberStart = 0;
}

CTenjiBuffer::~CTenjiBuffer() {
    if (m_nFormatID != -1) Close();
    if (m_nOwnsConverter) delete m_pConverter;
    m_pConverter = nullptr;
    m_Lines.Free();
}

void CTenjiBuffer::Init() {
    m_Lines.Free();
    ClearPageFormat(m_Format);
    m_Line = TenjiLine{};
    m_nUntitled = 1;
    m_nModified = 0;
    if (m_nOwnsConverter) delete m_pConverter;
    m_nOwnsConverter = 0;
    m_pConverter = nullptr;
    m_Path.clear();
    m_pMainWnd = nullptr;
    m_nFormatID = -1;
    m_nAttached = 0;
    m_KeptHeader = KeptHeader{};
    m_nPage = m_nLine = m_nCell = 0;
    m_nLineLen = 0;
    m_nParagraphGuard = 0;
    m_nKeepPageLine = 0;
    m_nAfterInsert = 0;
    ApplySettings(TenjiSettings{}, true);
}

void CTenjiBuffer::ApplySettings(const TenjiSettings& s, bool withInputModes) {
    if (withInputModes) {
        m_nInputChars = s.inputChars;
        m_nInputFamily = s.inputFamily;
    }
    m_nInsertMode = s.insertMode;
    m_nWordWrap = s.wordWrap;
    // A page size no document can have would make files that no reader
    // takes back: such a setting gives the usual page.
    const TenjiSettings usual;
    m_nDefLines = s.maxLine >= 1 && s.maxLine <= kMaxPageLines ? s.maxLine : usual.maxLine;
    m_nDefCells = s.maxCol >= 1 && s.maxCol <= static_cast<int>(kMaxLineCells) ? s.maxCol : usual.maxCol;
    m_nDefPageLine = s.pageLine;
    m_nPrinterId = s.printerId;
    m_nPrinterFiller = s.printerFiller;
    m_nDoubleSided = s.formAttr;
    m_nFoldSide = s.revAttr > 0 ? s.revAttr - 1 : 0;
    m_nPrinterPort = s.printerPort;
    std::memcpy(m_FoldRows, s.revMap, sizeof m_FoldRows);
}

int CTenjiBuffer::Attach(CWnd* mainWindow, TenjiTextConverter* converter) {
    m_pMainWnd = mainWindow;
    if (m_nOwnsConverter) {
        delete m_pConverter;
        m_pConverter = nullptr;
        m_nOwnsConverter = 0;
    }
    if (!m_Lines.Init(kSlotSize)) return 0;
    if (converter) {
        m_pConverter = converter;
    } else {
        m_pConverter = g_converterFactory();
        if (!m_pConverter) {
            m_Lines.Free();
            return 0;
        }
        m_nOwnsConverter = 1;
    }
    m_nAttached = 1;
    return 1;
}

void CTenjiBuffer::Close() {
    if (m_nModified && HasLines()) SaveFile(m_Path, nullptr, -1);
    if (m_nFormatID != -1) SaveAndClear();
    m_KeptHeader = KeptHeader{};
    m_nAttached = 0;
}

int CTenjiBuffer::SaveAndClear() {
    if (HasLines() && m_nModified) SaveFile(m_Path, nullptr, m_nFormatID);
    if (HasLines()) m_Lines.DeleteAll();
    m_pViewTop = nullptr;
    m_pTocPoint = nullptr;
    m_nFormatID = -1;
    return 1;
}

// ---- New documents ---------------------------------------------------------

int CTenjiBuffer::NewText(const std::string& path) {
    if (!m_nAttached) return 0;
    if (m_nFormatID != -1) SaveAndClear();
    ClearPageFormat(m_Format);
    m_Line = TenjiLine{};
    m_nFormatID = kFormatKq;
    m_nUntitled = 1;
    m_Path = path;
    InitPageFormat();
    m_nPage = m_Format.cursorPage;
    m_nLine = m_Format.cursorLine;
    m_nCell = m_Format.cursorCell > 0 ? m_Format.cursorCell - 1 : 0;
    TenjiLine empty{};
    if (!m_Lines.Append(&empty)) return 0;
    if (!m_Lines.GetCursor() || !m_Lines.GetCursor()->IsData()) m_Lines.Top();
    ReadCursorLine();
    return 1;
}

// The page format of a new document, from the settings members.
void CTenjiBuffer::FillPageFormat(PageFormatBlock& f) const {
    f.formatTag = kNativeFormatTag;
    std::memset(f.remarks, 0, sizeof f.remarks);
    f.pageLine = m_nDefPageLine ? 1 : 0;
    f.cursorLine = static_cast<BYTE>(f.pageLine + 1);
    f.printerId = static_cast<BYTE>(m_nPrinterId);
    f.cellsPerLine = static_cast<BYTE>(m_nDefCells);
    f.lineCount = 0;
    f.cursorPage = 1;
    f.cursorCell = 1;
    f.reserved52 = 0;
    f.reserved54 = 0;
    f.linesPerPage = static_cast<BYTE>(m_nDefLines);
    f.filler = static_cast<BYTE>(m_nPrinterFiller);
    if (m_nDoubleSided == 0)
        f.printSides = 0;
    else
        f.printSides = static_cast<BYTE>(m_nFoldSide | (m_nDoubleSided == 2 ? 0xC0 : 0x80));
    f.printerPort = static_cast<BYTE>(m_nPrinterPort);
    std::memcpy(f.foldRows, m_FoldRows, sizeof f.foldRows);
}

void CTenjiBuffer::InitPageFormat() {
    FillPageFormat(m_Format);
    LoadSaveTabFile(0);
    if (m_Format.pageLine) {
        MakePageLine(1);
        SyncPageBreakFlag();
        m_Lines.SetCursor(m_Lines.LineStart());
        m_Lines.InsertAfter(&m_Line);
        m_Line = TenjiLine{};
    }
}

PageFormatBlock CTenjiBuffer::NewForeignFormat() {
    PageFormatBlock f;
    ClearPageFormat(f);
    FillPageFormat(f);
    return f;
}

int CTenjiBuffer::NewDocument(const std::string& path) {
    if (!NewText(path)) return 0;
    m_nCursorRow = 0;
    m_Lines.Top();
    m_pViewTop = m_Lines.GetCursor();
    if (PageLinesOn() && m_Lines.Next()) m_nCursorRow = 1;
    ReadCursorLine();
    return 1;
}

// ---- Working line ----------------------------------------------------------

int CTenjiBuffer::ReadCursorLine() {
    int ok = m_Lines.Read(&m_Line);
    if (!ok) m_Line = TenjiLine{};
    m_nLineLen = LineLength(m_Line);
    return ok;
}

int CTenjiBuffer::StoreCursorLine() {
    SyncPageBreakFlag();
    return m_Lines.Write(&m_Line);
}

int CTenjiBuffer::SyncPageBreakFlag() {
    SyncPageEnd(m_Line);
    return FindInText(m_Line, kPageEnd);
}

int CTenjiBuffer::InsertAfterCursor(TenjiLine& line) {
    SyncPageEnd(line);
    return m_Lines.InsertAfter(&line);
}

void CTenjiBuffer::PutCursorBack(LineNode* node) {
    if (node) m_Lines.SetCursor(node);
}

// ---- Layout hooks ----------------------------------------------------------

void CTenjiBuffer::Reflow() {
    if (m_pLayout) m_pLayout->Reflow(*this);
}

void CTenjiBuffer::RewrapLines(LineNode* from, LineNode* to) {
    if (m_pLayout) m_pLayout->RewrapLines(*this, from, to);
}

void CTenjiBuffer::RebuildFoldLines() {
    if (m_pLayout) m_pLayout->RebuildFoldLines(*this);
}
