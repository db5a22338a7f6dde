#include "support/acad_checker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

namespace acadcheck {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A number as AutoCAD reads it at a prompt: optional sign ("+" too), digits
// with at most one point, optional exponent; nothing else.
std::optional<double> number(std::string_view s, bool* plus = nullptr)
{
    if (s.empty())
        return std::nullopt;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        if (s[i] == '+' && plus)
            *plus = true;
        ++i;
    }
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool exp = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            exp = true;
        }
        if (!exp)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    std::string text(s);
    if (text[0] == '+')
        text.erase(0, 1);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

std::optional<Point> point(std::string_view s, bool* plus = nullptr)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ',') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    Point p;
    double* fields[3] = {&p.x, &p.y, &p.z};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        auto v = number(parts[k], plus);
        if (!v)
            return std::nullopt;
        *fields[k] = *v;
    }
    return p;
}

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

const char* kColourNames[] = {"bylayer", "byblock", "red", "yellow", "green", "cyan", "blue", "magenta", "white"};

bool validColour(const std::string& name)
{
    std::string l = lower(name);
    for (const char* c : kColourNames)
        if (l == c)
            return true;
    auto v = number(name);
    return v && *v >= 1 && *v <= 255 && *v == std::floor(*v);
}

}  // namespace

double Entity::lowestY() const
{
    if (points.empty())
        return 0;
    if (kind == Kind::Circle)
        return points[0].y - radius;
    if (kind == Kind::Ellipse) {
        const Point& c = points[0];
        const double ux = (points[1].x - c.x) / radius, uy = (points[1].y - c.y) / radius;
        // The other axis is perpendicular to the first: (-uy, ux).
        const double vy = ux;
        return c.y - std::hypot(radius * uy, radius2 * vy);
    }
    double low = points[0].y;
    for (const Point& p : points)
        low = std::min(low, p.y);
    return low;
}

double Entity::minX() const
{
    if (kind == Kind::Circle)
        return points[0].x - radius;
    double v = points.empty() ? 0 : points[0].x;
    for (const Point& p : points)
        v = std::min(v, p.x);
    return v;
}

double Entity::maxX() const
{
    if (kind == Kind::Circle)
        return points[0].x + radius;
    double v = points.empty() ? 0 : points[0].x;
    for (const Point& p : points)
        v = std::max(v, p.x);
    return v;
}

void Checker::feed(std::string_view transaction)
{
    ++piece_;
    for (char c : transaction) {
        const bool enter = c == '\r' || c == '\n';
        if (prompt_ == Prompt::TextLine) {
            if (enter) {
                std::string a = std::move(buffer_);
                buffer_.clear();
                answer(a);
            } else {
                buffer_ += c;
            }
            continue;
        }
        if (enter || c == ' ') {
            std::string a = std::move(buffer_);
            buffer_.clear();
            answer(a);
        } else {
            buffer_ += c;
        }
    }
}

void Checker::feedAll(const std::vector<std::string>& transactions)
{
    for (const std::string& t : transactions)
        feed(t);
}

std::vector<Entity> Checker::entities(Kind kind) const
{
    std::vector<Entity> out;
    for (const Entity& e : entities_)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

bool Checker::atCommandPrompt() const { return prompt_ == Prompt::Command && buffer_.empty(); }

std::string Checker::promptName() const
{
    static const char* names[] = {"command",          "LINE first point",  "LINE next point",
                                  "CIRCLE centre",    "CIRCLE radius",     "ellipse axis end or [Center]",
                                  "ellipse centre",   "ellipse axis end",  "ellipse other end of axis",
                                  "ellipse other axis", "rectang first corner", "rectang other corner",
                                  "CECOLOR value",    "DTEXT start point", "DTEXT height",
                                  "DTEXT rotation",   "DTEXT text"};
    return names[static_cast<int>(prompt_)];
}

std::string Checker::report() const
{
    std::ostringstream out;
    for (const Fault& f : faults_)
        out << "piece " << f.piece << " at " << f.prompt << ": \"" << f.answer << "\": " << f.message << "\n";
    if (!atCommandPrompt())
        out << "the stream ends at " << promptName() << "\n";
    return out.str();
}

void Checker::fault(const std::string& a, const std::string& message)
{
    faults_.push_back({piece_, promptName(), a, message});
}

void Checker::finish(Entity e)
{
    e.colour = colour_;
    e.piece = piece_;
    entities_.push_back(std::move(e));
}

void Checker::command(const std::string& a)
{
    std::string name = lower(a);
    while (!name.empty() && (name[0] == '_' || name[0] == '.'))
        name.erase(0, 1);
    pending_ = Entity{};
    if (name == "line" || name == "l") {
        prompt_ = Prompt::LineFirst;
    } else if (name == "circle" || name == "c") {
        prompt_ = Prompt::CircleCentre;
    } else if (name == "ellipse" || name == "el") {
        prompt_ = Prompt::EllipseStart;
    } else if (name == "rectang" || name == "rectangle" || name == "rec") {
        prompt_ = Prompt::RectFirst;
    } else if (name == "cecolor") {
        prompt_ = Prompt::ColourValue;
    } else if (name == "dtext" || name == "dt" || name == "text") {
        prompt_ = Prompt::TextStart;
    } else {
        fault(a, "unknown command");
        return;
    }
    lastCommand_ = name;
}

std::optional<Point> Checker::takePoint(const std::string& a, const char* what)
{
    bool plus = false;
    auto p = point(a, &plus);
    if (!p)
        fault(a, what);
    else if (plus)
        tolerated_.push_back({piece_, promptName(), a, "a coordinate with a \"+\""});
    return p;
}

void Checker::answer(const std::string& a)
{
    const bool wasCircleJustDone = circleJustDone_;
    circleJustDone_ = false;
    switch (prompt_) {
    case Prompt::Command:
        if (a.empty()) {
            if (!lastCommand_.empty())
                command(lastCommand_);
            return;
        }
        if (wasCircleJustDone) {
            auto r = number(a);
            if (r && *r == lastCircleRadius_) {
                tolerated_.push_back({piece_, promptName(), a, "the circle's radius again on its own"});
                return;
            }
        }
        command(a);
        return;

    case Prompt::LineFirst: {
        if (a.empty()) {
            if (!havePoint_) {
                fault(a, "no previous point to continue from");
                return;
            }
            pending_.points.push_back(lastPoint_);
            prompt_ = Prompt::LineNext;
            return;
        }
        auto p = takePoint(a, "not a point");
        if (!p)
            return;
        pending_.kind = Kind::Line;
        pending_.points = {*p};
        prompt_ = Prompt::LineNext;
        return;
    }
    case Prompt::LineNext: {
        if (a.empty()) {
            if (pending_.points.size() >= 2) {
                lastPoint_ = pending_.points.back();
                havePoint_ = true;
                finish(pending_);
            }
            prompt_ = Prompt::Command;
            return;
        }
        if (lower(a) == "c" && pending_.points.size() >= 3) {
            pending_.points.push_back(pending_.points.front());
            finish(pending_);
            prompt_ = Prompt::Command;
            return;
        }
        auto p = takePoint(a, "not a point");
        if (!p)
            return;
        pending_.points.push_back(*p);
        return;
    }
    case Prompt::CircleCentre: {
        auto p = point(a);
        if (!p) {
            fault(a, "not a point");
            return;
        }
        pending_.kind = Kind::Circle;
        pending_.points = {*p};
        prompt_ = Prompt::CircleRadius;
        return;
    }
    case Prompt::CircleRadius: {
        double r = -1;
        if (a.empty() && lastCircleRadius_ > 0) {
            r = lastCircleRadius_;
        } else if (auto v = number(a)) {
            r = *v;
        } else if (auto p = point(a)) {
            r = distance(pending_.points[0], *p);
        }
        if (!(r > 0)) {
            fault(a, "not a radius");
            return;
        }
        pending_.radius = r;
        lastCircleRadius_ = r;
        finish(pending_);
        circleJustDone_ = true;
        prompt_ = Prompt::Command;
        return;
    }
    case Prompt::EllipseStart: {
        std::string l = lower(a);
        if (l == "c" || l == "center" || l == "centre") {
            ellipseAxisForm_ = false;
            prompt_ = Prompt::EllipseCentre;
            return;
        }
        auto p = point(a);
        if (!p) {
            fault(a, "not a point or the centre option");
            return;
        }
        ellipseAxisForm_ = true;
        pending_.kind = Kind::Ellipse;
        pending_.points = {*p};
        prompt_ = Prompt::EllipseSecondEnd;
        return;
    }
    case Prompt::EllipseCentre: {
        auto p = point(a);
        if (!p) {
            fault(a, "not a point");
            return;
        }
        pending_.kind = Kind::Ellipse;
        pending_.points = {*p};
        prompt_ = Prompt::EllipseAxisEnd;
        return;
    }
    case Prompt::EllipseSecondEnd: {
        auto p = point(a);
        if (!p || distance(pending_.points[0], *p) == 0) {
            fault(a, "not a second axis end");
            return;
        }
        // Axis form: keep the centre first, as the centre form does.
        Point first = pending_.points[0];
        Point centre{(first.x + p->x) / 2, (first.y + p->y) / 2, 0};
        pending_.points = {centre, *p};
        prompt_ = Prompt::EllipseOther;
        return;
    }
    case Prompt::EllipseAxisEnd: {
        auto p = point(a);
        if (!p || distance(pending_.points[0], *p) == 0) {
            fault(a, "not an axis end point");
            return;
        }
        pending_.points.push_back(*p);
        prompt_ = Prompt::EllipseOther;
        return;
    }
    case Prompt::EllipseOther: {
        double d = -1;
        if (auto v = number(a)) {
            d = *v;
            pending_.points.push_back(pending_.points[0]);
        } else if (auto p = point(a)) {
            d = distance(pending_.points[0], *p);
            pending_.points.push_back(*p);
        }
        if (!(d > 0)) {
            fault(a, "not a distance to the other axis");
            return;
        }
        pending_.radius = distance(pending_.points[0], pending_.points[1]);
        pending_.radius2 = d;
        finish(pending_);
        prompt_ = Prompt::Command;
        return;
    }
    case Prompt::RectFirst:
    case Prompt::RectOther: {
        auto p = point(a);
        if (!p) {
            fault(a, "not a corner point");
            return;
        }
        if (prompt_ == Prompt::RectFirst) {
            pending_.kind = Kind::Rectangle;
            pending_.points = {*p};
            prompt_ = Prompt::RectOther;
        } else {
            pending_.points.push_back(*p);
            finish(pending_);
            prompt_ = Prompt::Command;
        }
        return;
    }
    case Prompt::ColourValue:
        if (!a.empty()) {
            if (!validColour(a)) {
                fault(a, "not a colour");
                return;
            }
            colour_ = a;
            coloursSet_.push_back(a);
        }
        prompt_ = Prompt::Command;
        return;

    case Prompt::TextStart: {
        if (a.empty()) {
            pending_ = Entity{};
            pending_.kind = Kind::Text;
            pending_.continued = true;
            pending_.points = {textNext_};
            pending_.height = textHeight_;
            pending_.angle = textAngle_;
            prompt_ = Prompt::TextLine;
            return;
        }
        auto p = takePoint(a, "not a start point");
        if (!p)
            return;
        pending_ = Entity{};
        pending_.kind = Kind::Text;
        pending_.points = {*p};
        prompt_ = Prompt::TextHeight;
        return;
    }
    case Prompt::TextHeight: {
        if (!a.empty()) {
            auto v = number(a);
            if (!v || *v <= 0) {
                fault(a, "not a text height");
                return;
            }
            textHeight_ = *v;
        }
        pending_.height = textHeight_;
        prompt_ = Prompt::TextAngle;
        return;
    }
    case Prompt::TextAngle: {
        if (!a.empty()) {
            auto v = number(a);
            if (!v) {
                fault(a, "not an angle");
                return;
            }
            textAngle_ = *v;
        }
        pending_.angle = textAngle_;
        prompt_ = Prompt::TextLine;
        return;
    }
    case Prompt::TextLine: {
        if (a.empty()) {
            prompt_ = Prompt::Command;
            return;
        }
        Entity e = pending_;
        e.text = a;
        finish(e);
        // A further line goes one line below this one.
        const double rad = textAngle_ * M_PI / 180;
        textNext_ = {e.points[0].x + std::sin(rad) * 1.5 * e.height, e.points[0].y - std::cos(rad) * 1.5 * e.height,
                     0};
        pending_.points = {textNext_};
        pending_.continued = true;
        return;
    }
    }
}

Checker Check(const std::vector<std::string>& transactions)
{
    Checker c;
    c.feedAll(transactions);
    return c;
}

}  // namespace acadcheck
