/*
 * Renders the service's two HTML pages by wrapping a page-specific body in one shared document
 * shell with an inline stylesheet. The pricing page is fixed text. The invite page is built only
 * after its code passes a format check, and the caller gets nothing back when it fails.
 */
#include "cloud/pages.hpp"

namespace korvane::cloud {
namespace {

// The 32 characters a referral code may use after its prefix; it has only upper-case letters and
// digits, so a lower-case code is rejected.
constexpr std::string_view referral_alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Inserts `title` and `body` as given, without escaping, so each caller must pass text that is
// already valid HTML; the classes defined here (note, grid, card, price, muted, code) are the ones
// the two bodies use.
std::string page(std::string_view title, std::string_view body) {
    return std::string(R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)") +
           std::string(title) +
           R"(</title>
<style>
  body { font: 16px/1.5 system-ui, sans-serif; margin: 0; background: #f6f7fb; color: #1d2330; }
  main { max-width: 880px; margin: 0 auto; padding: 40px 20px; }
  h1 { font-size: 28px; margin: 0 0 8px; }
  .note { background: #fff6dd; border: 1px solid #f0d58a; border-radius: 8px; padding: 10px 14px; }
  .grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(180px, 1fr)); gap: 14px;
          margin: 20px 0 28px; }
  .card { background: #fff; border: 1px solid #dde1ea; border-radius: 12px; padding: 16px; }
  .card b { display: block; font-size: 20px; }
  .price { font-size: 24px; font-weight: 700; margin-top: 6px; }
  .muted { color: #5d6576; font-size: 14px; }
  .code { font: 700 28px ui-monospace, monospace; letter-spacing: 2px; background: #fff;
          border: 1px dashed #8b93a7; border-radius: 10px; padding: 10px 18px; display: inline-block; }
</style>
</head>
<body><main>
)" + std::string(body) +
           "\n</main></body>\n</html>\n";
}

} // namespace

// Takes no input, so it returns the same page on every call.
std::string pricing_page() {
    return page("Korvane — Buy tokens", R"(<h1>Buy tokens</h1>
<p>Tokens power every AI task in Korvane. Open the app each day and you get free tokens.</p>
<p class="note">Sample pricing — placeholder, not final. Online payment isn't connected to this
service yet, so nothing can be bought here.</p>
<h2>Token packs</h2>
<div class="grid">
  <div class="card"><b>100.000 tokens</b><div class="price">S$3</div>
    <div class="muted">≈ S$30 / 1M tokens</div></div>
  <div class="card"><b>500.000 tokens</b><div class="price">S$12</div>
    <div class="muted">Popular · ≈ S$24 / 1M tokens</div></div>
  <div class="card"><b>2.000.000 tokens</b><div class="price">S$42</div>
    <div class="muted">Save 29% · ≈ S$21 / 1M tokens</div></div>
  <div class="card"><b>10.000.000 tokens</b><div class="price">S$180</div>
    <div class="muted">Best value · ≈ S$18 / 1M tokens</div></div>
</div>
<h2>Monthly plans</h2>
<div class="grid">
  <div class="card"><b>Free</b><div class="price">S$0</div>
    <div class="muted">600.000 tokens / mo · up to 20.000 tokens / day</div></div>
  <div class="card"><b>Lite</b><div class="price">S$6 / mo</div>
    <div class="muted">1.000.000 tokens / mo · up to 100.000 tokens / day</div></div>
  <div class="card"><b>Standard</b><div class="price">S$21 / mo</div>
    <div class="muted">5.000.000 tokens / mo · up to 300.000 tokens / day</div></div>
  <div class="card"><b>Pro</b><div class="price">S$89 / mo</div>
    <div class="muted">20.000.000 tokens / mo · up to 1.000.000 tokens / day</div></div>
</div>
<p class="muted">Tokens never expire and are shared by every app: Chat, Files, Accounting, Email,
CRM and the rest.</p>)");
}

std::optional<std::string> invite_page(std::string_view code) {
    constexpr std::string_view prefix = "KVN-";
    // A code must be exactly 10 characters: the four-character prefix plus six more. For example
    // "KVN-AB23CD" passes this check, while "kvn-AB23CD" fails the case-sensitive prefix
    // comparison.
    if (code.size() != prefix.size() + 6 || code.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    // Each of the six characters must appear in referral_alphabet; "KVN-AB23C1" is rejected here
    // because 1 is not in it.
    for (char c : code.substr(prefix.size()))
        if (referral_alphabet.find(c) == std::string_view::npos)
            return std::nullopt;
    // The code is checked against a fixed alphabet above, so it is safe to place in HTML.
    return page("You're invited to Korvane",
                R"(<h1>You're invited to Korvane</h1>
<p>A friend invited you to Korvane, the local-first workspace for small businesses: files, AI
chat, accounting, CRM, mail and notes in one window. Your work data stays on your computer.</p>
<p>Your invite code:</p>
<p class="code">)" + std::string(code) +
                    R"(</p>
<p class="muted">Install Korvane, sign in with your e-mail address (we send a 6-digit code, no
password needed), and keep this code for your friend's reward.</p>)");
}

} // namespace korvane::cloud
