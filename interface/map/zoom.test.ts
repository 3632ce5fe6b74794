import { resetView, wheelRest, wheelStep, wheelZoom, zoomBy } from "./zoom";

describe("zoom", () => {
  test("steps of 10 stay within 50 and 180, also from a value between the steps", () => {
    expect(zoomBy({ zoom: 180 }, 10)).toEqual({ zoom: 180 });
    expect(zoomBy({ zoom: 50 }, -10)).toEqual({ zoom: 50 });
    expect(zoomBy({ zoom: 125 }, 10)).toEqual({ zoom: 135 });
    expect(zoomBy({ zoom: 125 }, -10)).toEqual({ zoom: 115 });
    expect(zoomBy({ zoom: 175 }, 10)).toEqual({ zoom: 180 });
  });

  test("every wheel event is one step: away from the user zooms in, anything else out", () => {
    expect([-1, -5000, 0, 3, 1e9].map(wheelStep)).toEqual([10, 10, -10, -10, -10]);
  });

  test("a turn of the wheel sets the zoom at every event and keeps the zoom it began at for the drawing", () => {
    let state = { zoom: 170, wheelPreviewZoom: null as number | null };
    const zooms = [];
    for (const deltaY of [-100, -100, -100, 100]) {
      state = wheelZoom(state, deltaY);
      zooms.push(state.zoom);
      expect(state.wheelPreviewZoom).toBe(170);
    }
    expect(zooms).toEqual([180, 180, 180, 170]);
    expect({ ...state, ...wheelRest }).toEqual({ zoom: 170, wheelPreviewZoom: null });
  });

  test("the view resets to 100 % without pan", () => {
    expect(resetView()).toEqual({ zoom: 100, offset: { x: 0, y: 0 } });
  });
});
