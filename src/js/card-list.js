// The list of block cards. A long project's cards are built in slices between
// which the engine handles keys, clicks and painting, so the window answers
// while the list grows; a progress line says how far it has come. The first
// cards, which fill the window, are built at once. Keys come first: while the
// user types or clicks, no slice is built, as each costs the engine a layout of
// the longer list before the next key shows. A card asked for before its slice
// came (to take the focus, say) is built on the spot, with those before it,
// and the focus moving down the list keeps cards built ahead of it, so that Tab
// never runs past the cards built so far while the slices rest.

const cardsBuiltAtOnce = 100;
const sliceMs = 16;
const cardsBetweenClockReads = 10;
const restAfterInputMs = 300;
const cardsAheadOfFocus = 20;

// `list` is the <ol> of cards, `progress` the progress line (holding a
// <progress> and a [data-progress-count] text), `blocks()` the project's
// blocks now, `buildCard(block, index, count)` one card's <li>.
export function createCardList({ list, progress, blocks, buildCard }) {
  const bar = progress.querySelector("progress");
  const countText = progress.querySelector("[data-progress-count]");
  let building = { blocks: [], built: 0 };
  let sliceTimer = null;
  let lastInputAt = -Infinity;
  for (const input of ["keydown", "pointerdown"]) {
    document.addEventListener(input, () => (lastInputAt = performance.now()), true);
  }
  list.addEventListener("focusin", buildAheadOfFocus);

  function render() {
    clearTimeout(sliceTimer);
    building = { blocks: blocks(), built: 0 };
    list.replaceChildren();
    if (building.blocks.length === 0) {
      list.append(emptyListItem());
    }
    buildUpTo(Math.min(cardsBuiltAtOnce, building.blocks.length));
    buildInSlices();
  }

  function buildInSlices() {
    const total = building.blocks.length;
    showProgress();
    if (building.built < total) {
      sliceTimer = setTimeout(buildSlice, restStillOwed());
    }
  }

  function restStillOwed() {
    return Math.max(0, lastInputAt + restAfterInputMs - performance.now());
  }

  function buildSlice() {
    if (restStillOwed() > 0) {
      buildInSlices();
      return;
    }
    const sliceEnds = performance.now() + sliceMs;
    const total = building.blocks.length;
    while (building.built < total && performance.now() < sliceEnds) {
      buildUpTo(Math.min(total, building.built + cardsBetweenClockReads));
    }
    buildInSlices();
  }

  function buildUpTo(end) {
    const { blocks: all } = building;
    const cards = document.createDocumentFragment();
    for (let index = building.built; index < end; index += 1) {
      cards.append(buildCard(all[index], index, all.length));
    }
    building.built = Math.max(building.built, end);
    list.append(cards);
  }

  function showProgress() {
    const { built, blocks: all } = building;
    progress.hidden = built >= all.length;
    bar.max = all.length;
    bar.value = built;
    countText.textContent = `${built} z ${all.length}`;
  }

  // The card at a 0-based position, built now if its slice has not come yet.
  function cardAt(index) {
    if (!Number.isInteger(index) || index < 0 || index >= building.blocks.length) {
      return null;
    }
    if (index >= building.built) {
      buildAtOnce(index + 1);
    }
    return list.children[index];
  }

  function buildAheadOfFocus(event) {
    const total = building.blocks.length;
    if (building.built >= total) {
      return;
    }
    let card = event.target;
    while (card.parentElement !== list) {
      card = card.parentElement;
    }
    const index = Array.prototype.indexOf.call(list.children, card);
    if (index >= building.built - cardsAheadOfFocus) {
      buildAtOnce(Math.min(total, index + 1 + cardsAheadOfFocus));
    }
  }

  // Builds out of turn, for a card wanted before its slice.
  function buildAtOnce(end) {
    buildUpTo(end);
    showProgress();
  }

  return { render, cardAt };
}

function emptyListItem() {
  const item = document.createElement("li");
  item.textContent = "Brak bloków. Użyj przycisków powyżej, aby dodać treść.";
  return item;
}
