/*
 * Nothing is tracked until Box first measures the whole day; from then on an addition widens the
 * box in place, while a removal either leaves it alone or clears measured_, which sends the next
 * Box call back to the day. A move is handled as a removal of the old area followed by an addition
 * of the new one. While measured_ is clear, box_ may be stale, so changes are ignored.
 */
#include "canvas/content_measure.h"

namespace sorvel::canvas {
namespace {

using model::Change;

std::optional<sheet::ContentBox> boxOf(const std::vector<model::Segment>& segments) {
  std::optional<sheet::ContentBox> box;
  for (const model::Segment& segment : segments) box = sheet::Widened(box, segment);
  return box;
}

std::optional<sheet::ContentBox> boxOf(const model::Card& card) {
  return sheet::ContentBounds(sheet::DayContent{{&card, 1}, {}});
}

}  // namespace

void contentMeasure::Heard(const Change& change, const model::Day& day) {
  if (!measured_) return;
  switch (change.What) {
    case Change::Kind::CardAdded: box_ = sheet::Widened(box_, *day.FindCard(change.Key)); break;
    case Change::Kind::CardRemoved: forget(boxOf(*change.PreviousCard)); break;
    case Change::Kind::CardMoved: {
      const geometry::Rect& was = change.PreviousArea;
      forget(sheet::ContentBox{was.X, was.Y, was.Right(), was.Bottom()});
      // forget may just have cleared measured_; the next full measure then finds the card where it
      // now lies.
      if (measured_) box_ = sheet::Widened(box_, *day.FindCard(change.Key));
      break;
    }
    case Change::Kind::PictureAdded: box_ = sheet::Widened(box_, *day.FindPicture(change.Key)); break;
    case Change::Kind::PictureRemoved: {
      const geometry::Rect& was = change.PreviousPicture->Area;
      forget(sheet::ContentBox{was.X, was.Y, was.Right(), was.Bottom()});
      break;
    }
    case Change::Kind::PictureMoved: {
      const geometry::Rect& was = change.PreviousArea;
      forget(sheet::ContentBox{was.X, was.Y, was.Right(), was.Bottom()});
      if (measured_) box_ = sheet::Widened(box_, *day.FindPicture(change.Key));
      break;
    }
    case Change::Kind::CardTextChanged: break;
    case Change::Kind::StrokeAdded: widen(*day.FindStroke(change.Key)); break;
    case Change::Kind::SegmentAppended: box_ = sheet::Widened(box_, day.FindStroke(change.Key)->Segments.back()); break;
    case Change::Kind::SegmentsReplaced: {
      forget(boxOf(*change.PreviousSegments));
      if (measured_) widen(*day.FindStroke(change.Key));
      break;
    }
    case Change::Kind::StrokeRemoved: forget(boxOf(change.PreviousStroke->Segments)); break;
    // An emptied day is known to have no box, so measured_ stays set and later additions widen
    // from nothing.
    case Change::Kind::Cleared: box_.reset(); break;
  }
}

std::optional<sheet::ContentBox> contentMeasure::Box(const model::Day& day) {
  if (!measured_) {
    box_ = sheet::ContentBounds(day);
    measured_ = true;
  }
  return box_;
}

void contentMeasure::forget(const std::optional<sheet::ContentBox>& gone) {
  if (!gone || !box_) return;
  // An item touching an edge may be the one that set it: in a box from 0 to 100 across, losing one
  // that ends at 100 forces a new measure, losing one well inside does not.
  if (gone->Left <= box_->Left || gone->Top <= box_->Top || gone->Right >= box_->Right || gone->Bottom >= box_->Bottom)
    measured_ = false;
}

void contentMeasure::widen(const model::Stroke& stroke) {
  for (const model::Segment& segment : stroke.Segments) box_ = sheet::Widened(box_, segment);
}

}  // namespace sorvel::canvas
