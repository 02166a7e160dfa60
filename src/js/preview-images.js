// The preview's images that failed to load are asked for again. Now and then
// the engine ends the load of a preview image in failure although its file is
// there and the host sent it whole (seen when the editor page scrolls while
// the image is on its way), and the preview would show it broken until the
// next change. An image whose file is really missing fails each time, and is
// left as it is after the last attempt.

const attemptsAfterFailure = 3;

// `isShown()` tells whether the document is still the one in the frame.
export function askAgainForFailedImages(document, isShown) {
  for (const image of document.images) {
    if (image.complete && image.naturalWidth === 0 && image.getAttribute("src")) {
      askAgainIfFailed(image, isShown, attemptsAfterFailure);
    }
  }
}

// decode() settles once the load has: it fails for a failed load, and not for
// a loaded image without a size of its own (an SVG may have none).
function askAgainIfFailed(image, isShown, attemptsLeft) {
  image.decode().catch(() => {
    if (attemptsLeft === 0 || !isShown()) {
      return;
    }
    // The same element keeps its failed load; a new one makes a new request.
    const fresh = image.cloneNode(true);
    image.replaceWith(fresh);
    askAgainIfFailed(fresh, isShown, attemptsLeft - 1);
  });
}
