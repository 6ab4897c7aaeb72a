// The PDF printer module, loaded by the program at its first PDF printout
// (so that a run that prints no PDF loads neither cairo nor Pango): cairo's
// PDF surface with Pango setting the lines, in two passes (measure every
// line, then draw the pages, so that each heading can say how many pages
// there are). Also the programme report, with its bar charts.
#include "printer/pdf_module.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "printer/page_layout.h"
#include "printer/pdf_printout.h"
#include "printer/report.h"
#include "printer/write_all.h"

namespace printer {

namespace {

constexpr int kBodySize = 10;
constexpr int kHeadingSize = 10;

constexpr const char* kPageText = "Pagina ";
constexpr const char* kOfText = " de ";

struct Sink {
  int fd;
  int error = 0;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->error != 0) return CAIRO_STATUS_WRITE_ERROR;
  sink->error = writeAll(sink->fd, reinterpret_cast<const char*>(data), length);
  return sink->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using SurfacePtr =
    std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontPtr = std::unique_ptr<PangoFontDescription,
                                Deleter<PangoFontDescription, pango_font_description_free>>;
template <typename T>
void unref(T* o) {
  g_object_unref(o);
}
template <typename T>
using GPtr = std::unique_ptr<T, Deleter<T, unref<T>>>;

FontPtr font(int size, PangoWeight weight) {
  FontPtr f(pango_font_description_new());
  pango_font_description_set_family(f.get(), kPdfFontFamily);
  pango_font_description_set_size(f.get(), size * PANGO_SCALE);
  pango_font_description_set_weight(f.get(), weight);
  return f;
}

// Whether the font the system gives for `want` is that family (fontconfig
// would otherwise put another font in its place without a word).
bool fontAvailable(PangoContext* context, const PangoFontDescription* want) {
  PangoFont* got = pango_font_map_load_font(pango_context_get_font_map(context), context, want);
  if (got == nullptr) return false;
  FontPtr described(pango_font_describe(got));
  g_object_unref(got);
  const char* family = pango_font_description_get_family(described.get());
  return family != nullptr && g_ascii_strcasecmp(family, kPdfFontFamily) == 0;
}

void drawHeading(cairo_t* cr, PangoLayout* layout, const PdfPrintout& p, const Paper& paper,
                 int page, int pages) {
  FontPtr bold = font(kHeadingSize, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, bold.get());
  pango_layout_set_width(layout, -1);
  std::string left = upper(p.registerName) + "   " + headingDate(p.time);
  pango_layout_set_text(layout, left.c_str(), -1);
  cairo_move_to(cr, kMarginLeft, kMarginTop);
  pango_cairo_show_layout(cr, layout);
  std::string right =
      std::string(kPageText) + std::to_string(page) + kOfText + std::to_string(pages);
  pango_layout_set_text(layout, right.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  cairo_move_to(cr, paper.widthPt - kMarginRight - static_cast<double>(w) / PANGO_SCALE,
                kMarginTop);
  pango_cairo_show_layout(cr, layout);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, kMarginLeft, kMarginTop + kHeadingRule);
  cairo_line_to(cr, paper.widthPt - kMarginRight, kMarginTop + kHeadingRule);
  cairo_stroke(cr);
}

// A PDF being drawn: its surface writing to the sink, a cairo context on it,
// and Pango's font map, context and one layout (members in the order they
// are made, so that they go in the reverse).
struct PdfDocument {
  SurfacePtr surface;
  CairoPtr cr;
  GPtr<PangoFontMap> fontMap;
  GPtr<PangoContext> contextPtr;
  GPtr<PangoLayout> layout;
};

// Opens a PDF of that paper with its title, "orvi" as its creator and, when
// `created` is not empty, that creation date.
PdfDocument openPdf(Sink& sink, const Paper& paper, const std::string& title,
                    const std::string& created) {
  PdfDocument d;
  d.surface.reset(
      cairo_pdf_surface_create_for_stream(writeToSink, &sink, paper.widthPt, paper.heightPt));
  cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_CREATOR, "orvi");
  if (!created.empty()) {
    cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                   created.c_str());
  }
  d.cr.reset(cairo_create(d.surface.get()));
  // A font map of this document's own, not the shared default, so that the
  // fonts it loads are given back with it.
  d.fontMap.reset(pango_cairo_font_map_new());
  d.contextPtr.reset(pango_font_map_create_context(d.fontMap.get()));
  pango_cairo_update_context(d.cr.get(), d.contextPtr.get());
  // Font sizes in points: one point is one unit of the PDF page.
  pango_cairo_context_set_resolution(d.contextPtr.get(), 72);
  d.layout.reset(pango_layout_new(d.contextPtr.get()));
  return d;
}

// Frees the layout, the Pango context and font map and the cairo context,
// in that order, then finishes the PDF; the first error: the sink's, else
// cairo's.
int finishPdf(SurfacePtr& surface, CairoPtr& cr, GPtr<PangoFontMap>& fontMap,
              GPtr<PangoContext>& contextPtr, GPtr<PangoLayout>& layout, const Sink& sink) {
  layout.reset();
  contextPtr.reset();
  fontMap.reset();
  cr.reset();
  cairo_surface_finish(surface.get());
  cairo_status_t status = cairo_surface_status(surface.get());
  if (sink.error != 0) return sink.error;
  return status == CAIRO_STATUS_SUCCESS ? 0 : EIO;
}

// What writePdf promises, done here.
int layOutPdf(int fd, const PdfPrintout& p) {
  Sink sink{fd};
  const Paper& paper = p.paper;
  std::string title = upper(p.registerName) + " " + headingDate(p.time);
  std::string created = std::to_string(p.time.year) + "-" + twoDigits(p.time.month) + "-" +
                        twoDigits(p.time.day) + "T" + twoDigits(p.time.hour) + ":" +
                        twoDigits(p.time.minute) + ":" + twoDigits(p.time.second);
  PdfDocument doc = openPdf(sink, paper, title, created);
  auto& [surface, cr, fontMap, contextPtr, layout] = doc;
  PangoContext* context = contextPtr.get();

  FontPtr body = font(kBodySize, PANGO_WEIGHT_NORMAL);
  if (!fontAvailable(context, body.get())) return ENOENT;

  // Lines longer than the page is wide go on over the next line.
  const double width = paper.widthPt - kMarginLeft - kMarginRight;
  auto setLine = [&](const std::string& text) {
    pango_layout_set_font_description(layout.get(), body.get());
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
    // An empty line still takes a line's height.
    pango_layout_set_text(layout.get(), text.empty() ? " " : text.c_str(),
                          static_cast<int>(text.empty() ? 1 : text.size()));
  };
  std::vector<double> heights;
  heights.reserve(p.lines.size());
  for (const std::string& line : p.lines) {
    setLine(line);
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    heights.push_back(static_cast<double>(h) / PANGO_SCALE);
  }
  const double bodyHeight = paper.heightPt - kMarginTop - kBodyTop - kMarginBottom;
  const std::vector<PageSpan> pages = paginate(p.lines, heights, bodyHeight);

  for (std::size_t n = 0; n < pages.size(); ++n) {
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    drawHeading(cr.get(), layout.get(), p, paper, static_cast<int>(n + 1),
                static_cast<int>(pages.size()));
    double y = kMarginTop + kBodyTop;
    for (std::size_t i = pages[n].begin; i < pages[n].end; ++i) {
      if (!p.lines[i].empty()) {
        setLine(p.lines[i]);
        cairo_move_to(cr.get(), kMarginLeft, y);
        pango_cairo_show_layout(cr.get(), layout.get());
      }
      y += heights[i];
    }
    cairo_show_page(cr.get());
  }
  return finishPdf(surface, cr, fontMap, contextPtr, layout, sink);
}

// --- The programme report ---------------------------------------------------

// The bars' colours: the screen's, as the window shows them (VGA palette).
constexpr unsigned kReportColours[] = {0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xAAAAAA};
constexpr double kRowPitch = 18, kLinePitch = 14;
constexpr double kBarX = 300, kBarMost = 160, kCountX = 470;

// One page of the report: the title page (table == nullptr) or rows
// [first, first + count) of a table.
struct ReportPage {
  const ReportTable* table;
  std::size_t first, count;
};

int layOutReport(int fd, const ReportDocument& r) {
  Sink sink{fd};
  const Paper& paper = r.paper;
  PdfDocument doc = openPdf(sink, paper, r.title, "");
  auto& [surface, cr, fontMap, contextPtr, layout] = doc;
  PangoContext* context = contextPtr.get();
  FontPtr body = font(9, PANGO_WEIGHT_NORMAL);
  if (!fontAvailable(context, body.get())) return ENOENT;
  FontPtr bold = font(12, PANGO_WEIGHT_BOLD);
  FontPtr big = font(20, PANGO_WEIGHT_BOLD);

  // Text at (x, y), cut at `width` points when given; returns its width.
  auto show = [&](const std::string& text, const FontPtr& f, double x, double y,
                  double width = -1) {
    pango_layout_set_font_description(layout.get(), f.get());
    pango_layout_set_width(layout.get(), width < 0 ? -1 : static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(),
                               width < 0 ? PANGO_ELLIPSIZE_NONE : PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    cairo_move_to(cr.get(), x, y);
    pango_cairo_show_layout(cr.get(), layout.get());
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    return static_cast<double>(w) / PANGO_SCALE;
  };

  const double top = kMarginTop, bottom = paper.heightPt - kMarginBottom;
  const double bodyTop = top + 40;
  const auto barRows = static_cast<std::size_t>((bottom - bodyTop - 30) / kRowPitch);
  const auto listRows = static_cast<std::size_t>((bottom - bodyTop - 30) / kLinePitch);
  std::vector<ReportPage> pages{{nullptr, 0, 0}};
  for (const ReportTable& t : r.tables) {
    const std::size_t n = t.isList ? t.lines.size() : t.bars.size();
    const std::size_t per = t.isList ? listRows : barRows;
    std::size_t first = 0;
    do {
      pages.push_back({&t, first, std::min(per, n - first)});
      first += per;
    } while (first < n);
  }

  for (std::size_t n = 0; n < pages.size(); ++n) {
    const ReportPage& pg = pages[n];
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    if (pg.table == nullptr) {
      double y = top + 120;
      show(r.title, big, kMarginLeft, y);
      y += 40;
      show(r.institution, bold, kMarginLeft, y);
      y += 24;
      show(twoDigits(r.time.day) + "/" + twoDigits(r.time.month) + "/" +
               std::to_string(r.time.year) + " " + twoDigits(r.time.hour) + ":" +
               twoDigits(r.time.minute),
           body, kMarginLeft, y);
      y += 40;
      for (const auto& [name, count] : r.totals) {
        show(name, body, kMarginLeft, y);
        show(std::to_string(count), body, kMarginLeft + 120, y);
        y += kRowPitch;
      }
    } else {
      const ReportTable& t = *pg.table;
      show(t.title, bold, kMarginLeft, top);
      cairo_set_line_width(cr.get(), 0.5);
      cairo_move_to(cr.get(), kMarginLeft, top + 20);
      cairo_line_to(cr.get(), paper.widthPt - kMarginRight, top + 20);
      cairo_stroke(cr.get());
      double y = bodyTop;
      if (t.isList) {
        if (t.lines.empty()) show(r.noneText, body, kMarginLeft, y);
        for (std::size_t i = pg.first; i < pg.first + pg.count; ++i) {
          show(t.lines[i], body, kMarginLeft, y, paper.widthPt - kMarginLeft - kMarginRight);
          y += kLinePitch;
        }
        if (t.lines.empty()) y += kLinePitch;
      } else {
        std::size_t most = 0;
        for (const ReportBar& b : t.bars) most = std::max(most, b.count);
        for (std::size_t i = pg.first; i < pg.first + pg.count; ++i) {
          const ReportBar& b = t.bars[i];
          cairo_set_source_rgb(cr.get(), 0, 0, 0);
          show(b.label, body, kMarginLeft, y, kBarX - kMarginLeft - 8);
          if (b.count > 0) {
            const unsigned c = kReportColours[i % std::size(kReportColours)];
            cairo_set_source_rgb(cr.get(), (c >> 16) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                 (c & 0xFF) / 255.0);
            cairo_rectangle(cr.get(), kBarX, y + 1,
                            std::max(0.5, kBarMost * static_cast<double>(b.count) / most), 10);
            cairo_fill(cr.get());
          }
          cairo_set_source_rgb(cr.get(), 0, 0, 0);
          const double w = show(std::to_string(b.count), body, kCountX, y);
          show(b.percent, body, std::max(kCountX + 40, kCountX + w + 8), y);
          y += kRowPitch;
        }
      }
      show(r.totalText + std::to_string(t.total), bold, kMarginLeft, y + 8);
    }
    const std::string pageText =
        r.pageText + std::to_string(n + 1) + r.ofText + std::to_string(pages.size());
    pango_layout_set_font_description(layout.get(), body.get());
    pango_layout_set_width(layout.get(), -1);
    pango_layout_set_text(layout.get(), pageText.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    cairo_move_to(cr.get(), paper.widthPt - kMarginRight - static_cast<double>(w) / PANGO_SCALE,
                  bottom - 10);
    pango_cairo_show_layout(cr.get(), layout.get());
    cairo_show_page(cr.get());
  }
  return finishPdf(surface, cr, fontMap, contextPtr, layout, sink);
}

}  // namespace
}  // namespace printer

extern "C" int orvi_report_write(int fd, const printer::ReportDocument* report) {
  return printer::layOutReport(fd, *report);
}

extern "C" int orvi_pdf_write(int fd, const printer::PdfPrintout* printout) {
  return printer::layOutPdf(fd, *printout);
}
