#include "pdf/single_image_page.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace pelorin::pdf {
namespace {

Matrix Multiply(const Matrix& m, const Matrix& n) {
  // m then n, as PDF concatenates: the result maps a point by m and then by n.
  return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

bool QuarterTurnsOnly(const Matrix& m) {
  const double scale = std::max({std::abs(m[0]), std::abs(m[1]), std::abs(m[2]), std::abs(m[3])});
  const double tolerance = scale * 1e-6;
  const bool straight = std::abs(m[1]) <= tolerance && std::abs(m[2]) <= tolerance;
  const bool across = std::abs(m[0]) <= tolerance && std::abs(m[3]) <= tolerance;
  return scale > 0 && (straight || across);
}

// Operators that change no pixel of the page, or only the state of the ones that do.
const std::set<std::string>& QuietOperators() {
  static const std::set<std::string> kQuiet = {
      "q", "Q", "cm", "gs", "re", "W", "W*", "n", "w", "J", "j", "M", "d", "ri", "i",
      "g", "G", "rg", "RG", "k", "K", "cs", "CS", "sc", "SC", "scn", "SCN", "BX", "EX", "MP", "DP", "BMC", "BDC", "EMC"};
  return kQuiet;
}

class ContentScan : public QPDFObjectHandle::ParserCallbacks {
 public:
  explicit ContentScan(QPDFObjectHandle xobjects) : xobjects_(xobjects) {}

  void handleObject(QPDFObjectHandle object) override {
    if (failed_) return;
    if (object.isInlineImage()) return Fail();
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    if (op == "q") {
      stack_.push_back(ctm_);
    } else if (op == "Q") {
      if (!stack_.empty()) {
        ctm_ = stack_.back();
        stack_.pop_back();
      }
    } else if (op == "cm") {
      Matrix m{};
      if (operands_.size() != 6) return Fail();
      for (std::size_t i = 0; i < 6; ++i) {
        if (!operands_[i].isNumber()) return Fail();
        m[i] = operands_[i].getNumericValue();
      }
      ctm_ = Multiply(m, ctm_);
    } else if (op == "Do") {
      if (operands_.size() != 1 || !operands_[0].isName() || image_) return Fail();
      QPDFObjectHandle target = xobjects_.isDictionary() ? xobjects_.getKey(operands_[0].getName()) : QPDFObjectHandle();
      operands_.clear();
      if (!target.isStream()) return Fail();
      QPDFObjectHandle subtype = target.getDict().getKey("/Subtype");
      if (subtype.isNameAndEquals("/Form")) return ScanForm(target);
      if (!subtype.isNameAndEquals("/Image")) return Fail();
      image_ = PageImage{target, ctm_};
    } else if (QuietOperators().count(op) == 0) {
      return Fail();
    }
    operands_.clear();
  }
  void handleEOF() override {}

  std::optional<PageImage> result() const {
    if (failed_ || !image_ || !QuarterTurnsOnly(image_->matrix)) return std::nullopt;
    return image_;
  }

 private:
  void Fail() { failed_ = true; }

  // A form drawn by the content: scanners wrap the page's image in one. Its own
  // matrix and resources apply inside it; forms nest a few deep at most, and a form
  // that draws itself fails the scan.
  void ScanForm(QPDFObjectHandle form) {
    QPDFObjectHandle dict = form.getDict();
    if (forms_.size() >= kMaxFormDepth || forms_.count(form.getObjGen()) != 0) return Fail();
    Matrix matrix{1, 0, 0, 1, 0, 0};
    QPDFObjectHandle given = dict.getKey("/Matrix");
    if (given.isArray() && given.getArrayNItems() == 6)
      for (int i = 0; i < 6; ++i) {
        if (!given.getArrayItem(i).isNumber()) return Fail();
        matrix[static_cast<std::size_t>(i)] = given.getArrayItem(i).getNumericValue();
      }
    QPDFObjectHandle resources = dict.getKey("/Resources");
    const QPDFObjectHandle outerXobjects = xobjects_;
    const Matrix outerCtm = ctm_;
    const std::vector<Matrix> outerStack = std::move(stack_);
    stack_.clear();
    if (resources.isDictionary()) xobjects_ = resources.getKey("/XObject");
    ctm_ = Multiply(matrix, ctm_);
    forms_.insert(form.getObjGen());
    QPDFObjectHandle::parseContentStream(form, this);
    forms_.erase(form.getObjGen());
    xobjects_ = outerXobjects;
    ctm_ = outerCtm;
    stack_ = outerStack;
  }

  static constexpr std::size_t kMaxFormDepth = 4;

  QPDFObjectHandle xobjects_;
  Matrix ctm_{1, 0, 0, 1, 0, 0};
  std::vector<Matrix> stack_;
  std::vector<QPDFObjectHandle> operands_;
  std::optional<PageImage> image_;
  std::set<QPDFObjGen> forms_;  // the forms being scanned, outermost first
  bool failed_ = false;
};

}  // namespace

std::optional<PageImage> SingleImageOf(QPDFPageObjectHelper page) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", false);
  QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
  // Annotations show on the page too; a page with them is drawn whole.
  QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
  if (annotations.isArray() && annotations.getArrayNItems() > 0) return std::nullopt;
  ContentScan scan(xobjects);
  page.parseContents(&scan);
  return scan.result();
}

}  // namespace pelorin::pdf
