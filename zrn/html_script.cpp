// The stylesheet and the script of the page. The script only adds the
// selection: a field activated by click or keyboard has its panel moved
// beside its form and marked, with the records that are marked with the
// field gathered into it, and the trees of a form are moved beside it;
// without it the links lead to the panels, and the records stand in file
// order.
#include "zrn/html_script.h"

// Dresses the page and makes its drawings selectable. The two constants work together through
// class names, ids and data attributes: the script sets and clears the class selected on a link
// and its panel, and the stylesheet turns that into a blue frame in the drawing and a blue border
// round the panel. Without the script, .panel:target gives the same border to the panel that a
// link leads to. The names here must match those the page is written with, since a selector that
// matches nothing fails silently.
const char* const kPageStyle = R"css(
:root { color-scheme: light; }
body { font: 15px/1.45 system-ui, sans-serif; margin: 0; color: #1d1d1f; background: #f6f6f4; }
header.page { padding: 14px 24px; background: #263445; color: #fff; }
header.page h1 { margin: 0; font-size: 20px; font-weight: 600; }
header.page p { margin: 4px 0 0; }
header.page a { color: inherit; }
.verdict { display: inline-block; padding: 2px 10px; border-radius: 10px; font-weight: 600; }
.verdict-sound { background: #d6f0d8; color: #14501c; }
.verdict-repaired { background: #fbe8b8; color: #5c4200; }
.verdict-protected, .verdict-damaged { background: #f8d0cc; color: #6e1410; }
nav.contents { padding: 6px 24px; background: #e3e7ec; font-size: 14px; }
nav.contents a { margin-right: 14px; }
main { padding: 8px 24px 40px; }
section.form { margin: 18px 0 30px; }
.form-row { display: flex; flex-wrap: wrap; gap: 18px; align-items: flex-start; }
.drawing { background: #fff; box-shadow: 0 1px 4px rgba(0,0,0,.25); max-width: 100%; overflow: auto; }
svg.form-drawing { display: block; max-width: 100%; height: auto; }
svg a.field:focus { outline: none; }
svg a.field:focus .frame, svg a.field:hover .frame, svg a.field.selected .frame,
svg a.field:focus .column > rect:first-child, svg a.field.selected .column > rect:first-child {
  stroke: #0a64d8; stroke-width: 2.5; }
svg a.field.selected .frame { fill: rgba(10,100,216,.08); }
aside.side { flex: 1 1 320px; min-width: 280px; max-width: 640px; }
.selection .hint { color: #5a5a5a; font-style: italic; }
.panel { background: #fff; border: 1px solid #cfd4da; border-radius: 6px; padding: 8px 14px;
  margin: 10px 0; }
.panel:target, .panel.selected { border-color: #0a64d8; box-shadow: 0 0 0 2px rgba(10,100,216,.25); }
.panel h3 { margin: 2px 0 6px; font-size: 17px; }
.part h3 { margin: 10px 0 2px; font-size: 14px; color: #404850; }
.part { margin: 4px 0 10px; }
.id { color: #6a6a6a; font-weight: normal; font-size: 13px; }
pre.tree, pre.help { background: #f2f4f6; padding: 6px 8px; margin: 4px 0; overflow-x: auto;
  font: 13px/1.35 ui-monospace, monospace; white-space: pre; }
pre.help { white-space: pre-wrap; font-family: inherit; }
pre.tree > span { padding-left: calc(var(--d, 0) * 4ch); }
table { border-collapse: collapse; margin: 4px 0 8px; font-size: 14px; }
th, td { border: 1px solid #d3d7dc; padding: 2px 8px; text-align: left; vertical-align: top; }
th { background: #eef0f3; font-weight: 600; }
ul.props { margin: 2px 0; padding-left: 18px; }
.obsolete { color: #8a1a10; font-weight: 600; }
.none { color: #707070; font-style: italic; }
code { font: 13px ui-monospace, monospace; }
@media print {
  body { background: #fff; }
  header.page { background: #fff; color: #000; border-bottom: 2px solid #000; }
  nav.contents, .selection .hint { display: none; }
  section.form { break-inside: avoid; }
  .drawing { box-shadow: none; border: 1px solid #888; }
  .panel { break-inside: avoid; }
}
)css";

// select() looks for the form, the panel and the slot before it changes anything; when it returns
// false the click is not prevented, and the link still leads to its panel. The old selection is
// undone first: scatter() puts the gathered records back at their marks, then home() puts the
// panel before its place- element. gather() searches under #records, so the records have to be
// back there before it runs, also when the same field is chosen again. The trees of the forms are
// moved once, as the script starts.
const char* const kPageScript = R"js(
(function () {
  'use strict';
  var selected = null;
  // The field's records, where they stand in the page, each with a mark of
  // its place to go back to.
  function gather(panel, field) {
    var box = panel.querySelector('.parts');
    var moved = [];
    if (!box) return moved;
    var parts = document.querySelectorAll('#records .part[data-field="' + field + '"]');
    Array.prototype.forEach.call(parts, function (part) {
      var mark = document.createElement('span');
      mark.hidden = true;
      part.parentNode.insertBefore(mark, part);
      box.appendChild(part);
      moved.push({ part: part, mark: mark });
    });
    return moved;
  }
  function scatter(moved) {
    moved.forEach(function (entry) {
      entry.mark.parentNode.insertBefore(entry.part, entry.mark);
      entry.mark.remove();
    });
  }
  function home(panel) {
    var place = document.getElementById('place-' + panel.id);
    if (place && place.parentNode) place.parentNode.insertBefore(panel, place);
  }
  function select(link) {
    var form = link.closest('section.form');
    var field = link.getAttribute('data-field');
    var panel = document.getElementById('field-' + field);
    if (!form || !panel) return false;
    var slot = form.querySelector('.selection');
    if (!slot) return false;
    if (selected) {
      selected.link.classList.remove('selected');
      selected.panel.classList.remove('selected');
      scatter(selected.moved);
      home(selected.panel);
    }
    var hint = slot.querySelector('.hint');
    if (hint) hint.hidden = true;
    var moved = gather(panel, field);
    slot.appendChild(panel);
    link.classList.add('selected');
    panel.classList.add('selected');
    selected = { link: link, panel: panel, moved: moved };
    return true;
  }
  // The trees of a form stand beside it.
  var formParts = document.querySelectorAll('#records .part[data-form]');
  Array.prototype.forEach.call(formParts, function (part) {
    var side = document.querySelector('#form-' + part.getAttribute('data-form') + ' aside.side');
    if (side) side.appendChild(part);
  });
  document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target && target.closest ? target.closest('a.field') : null;
    if (!link) return;
    if (select(link)) event.preventDefault();
  });
})();
)js";
