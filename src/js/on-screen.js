// Whether an element is on screen, or near enough to come there with a short
// scroll, as the engine reports it after laying out a frame, at no layout cost
// of ours. It counts as on screen until the first report says otherwise, so
// that nothing waits for an answer that has not come yet. `seen` runs at each
// report that finds it on screen: when it comes into view, and after `askAgain`,
// which has the engine report afresh once it has laid out the next frame.

const nearScreen = "100% 0px";

export function watchOnScreen(element, seen) {
  let onScreen = true;
  const observer = new IntersectionObserver(
    (entries) => {
      onScreen = entries.at(-1).isIntersecting;
      if (onScreen) {
        seen();
      }
    },
    { rootMargin: nearScreen },
  );
  observer.observe(element);

  function askAgain() {
    observer.unobserve(element);
    observer.observe(element);
  }

  return { isOnScreen: () => onScreen, askAgain };
}
